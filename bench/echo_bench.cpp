// How quickly the real executable echoes a caller's key, how often it wakes
// while idle, and what 100 of them cost side by side, against nano. Every
// program runs under its own 80x25 pseudo-terminal: quorvex as a door
// (--stdio, ANSI, 38400) on the demo node with -L MSGTMP (no question),
// nano on an empty file of its own.
//
//   echo_bench [--exe PATH] [--node DIR] [--keys N] [--idle I] [--seconds S] [--sessions N]
//              [--state-seconds T] [--states-only] [--no-nano]
//
// Echo latency: one key at a time, from the write on the pty's master to
// the first byte that comes back, at 30 keys a second and at a slower 7.
// Wake-ups: voluntary context switches (/proc/PID/status) over I idle
// seconds (30: the status line rotates every 27.5). Crowd: N programs at once, first idle for S seconds, then each
// typed at 30 characters a second for S seconds; processor time is utime +
// stime from /proc/PID/stat summed over them, private memory (USS) is
// Private_Clean + Private_Dirty of /proc/PID/smaps_rollup. States: quorvex's
// wake-ups over T idle seconds in each place a caller may leave it waiting
// (the text, the menu bar, the questions, the help, the quote pane, the
// find and spell prompts, and a file receive waiting for an upload that
// never begins or for a sender that began and stalled), and beside them
// nano's over the same T seconds at its search prompt and its question
// before leaving a changed text. --states-only measures the states alone.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    fs::path exe;
    fs::path node;
    int keys = 150;
    int seconds = 10;
    int idleSeconds = 30;
    int sessions = 100;
    int stateSeconds = 10;
    bool nano = true;
    bool statesOnly = false;
};

Options parse(int argc, char** argv) {
    Options o;
    o.exe = fs::weakly_canonical(fs::path(argv[0])).parent_path() / "quorvex";
    bool nodeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--no-nano")
            o.nano = false;
        else if (a == "--states-only")
            o.statesOnly = true;
        else if (a == "--exe")
            o.exe = fs::absolute(v), ++i;  // the programs run in their own directories
        else if (a == "--node")
            o.node = v, nodeGiven = true, ++i;
        else if (a == "--keys")
            o.keys = std::atoi(v.c_str()), ++i;
        else if (a == "--seconds")
            o.seconds = std::atoi(v.c_str()), ++i;
        else if (a == "--idle")
            o.idleSeconds = std::atoi(v.c_str()), ++i;
        else if (a == "--sessions")
            o.sessions = std::atoi(v.c_str()), ++i;
        else if (a == "--state-seconds")
            o.stateSeconds = std::atoi(v.c_str()), ++i;
    }
    if (!nodeGiven) o.node = o.exe.parent_path() / "demo" / "node1";
    return o;
}

// One program as the bench starts it.
struct Program {
    std::string name;
    std::vector<std::string> argv;  // "FILE" is replaced by a file of the session's own
    std::vector<std::string> env;
    std::string ready;  // output that shows the first screen is complete; empty: output stops
    std::string dir;    // where it runs
};

fs::path workDir() { return fs::temp_directory_path() / ("echo_bench_" + std::to_string(::getpid())); }

std::vector<Program> programs(const Options& o) {
    fs::path node = workDir() / "node";
    std::vector<Program> list = {
        {"quorvex",
         {o.exe.string(), "--stdio", "--system-dir", node.string() + "/", "--screen-length", "24",
          "--emulation", "ansi", "--speed", "38400", "--user", "Demo User", "-L", (node / "MSGTMP").string()},
         {"TERM=ansi"},
         "Quorvex v2.11",
         node.string()}};
    if (o.nano) {
        list.push_back({"nano (default, TERM=xterm)",
                        {"nano", "--ignorercfiles", "FILE"},
                        {"TERM=xterm"},
                        "",
                        workDir().string()});
        list.push_back({"nano -x, TERM=vt100",
                        {"nano", "--ignorercfiles", "-x", "FILE"},
                        {"TERM=vt100"},
                        "",
                        workDir().string()});
    }
    return list;
}

std::unique_ptr<PtySession> launch(const Program& p, int n) {
    std::vector<std::string> argv = p.argv;
    for (std::string& a : argv)
        if (a == "FILE") a = (workDir() / ("text" + std::to_string(n) + ".txt")).string();
    std::vector<std::string> env = p.env;
    env.insert(env.end(), {"LINES=25", "COLUMNS=80"});
    auto s = std::make_unique<PtySession>();
    if (!s->start({argv, env, p.dir, {}}, 25, 80)) return nullptr;
    return s;
}

bool waitReady(PtySession& s, const Program& p) {
    if (p.ready.empty()) return s.drain(10000, 300) > 0;
    bool ok = s.pumpUntil([&] { return s.output.find(p.ready) != std::string::npos; }, 10000, true);
    s.drain(300, 100);
    return ok;
}

// Started, its first screen drawn; null, said on standard error, when not.
std::unique_ptr<PtySession> launchReady(const Program& p, int n) {
    auto s = launch(p, n);
    if (s && waitReady(*s, p)) return s;
    std::fprintf(stderr, "%s: no first screen\n", p.name.c_str());
    return nullptr;
}

// Started with a few words typed, one misspelt, so that the text has
// changed and the spell check has a word to show.
std::unique_ptr<PtySession> launchWithText(const Program& p) {
    auto s = launchReady(p, 0);
    if (!s) return nullptr;
    s->send("Thsi text is mine ");
    s->drain(500, 200);
    return s;
}

// Prose with a line end now and then, so that no editor scrolls sideways.
char keyAt(int i) {
    static const std::string text = "the quick brown fox jumps over the lazy dog and runs far away\r";
    return text[static_cast<std::size_t>(i) % text.size()];
}

// A "Name:   value" line of a /proc file, in its own unit.
long procField(const std::string& file, const std::string& name) {
    std::ifstream f(file);
    std::string line;
    long total = 0;
    while (std::getline(f, line))
        if (line.compare(0, name.size(), name) == 0) total += std::atol(line.c_str() + name.size());
    return total;
}

long wakeUps(pid_t pid) {
    return procField("/proc/" + std::to_string(pid) + "/status", "voluntary_ctxt_switches:");
}

long ussKb(pid_t pid) {
    std::string f = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    return procField(f, "Private_Clean:") + procField(f, "Private_Dirty:");
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Milliseconds from each key's write to the first byte back.
std::vector<double> echoTimes(PtySession& s, int keys, int paceMs, int& first) {
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        auto due = Clock::now() + std::chrono::milliseconds(paceMs);
        std::size_t before = s.output.size();
        auto sent = Clock::now();
        s.send(std::string(1, keyAt(first + i)));
        if (!s.pumpUntil([&] { return s.output.size() > before; }, 2000, true)) continue;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        std::this_thread::sleep_until(due);
        s.drain(0, 0);
    }
    first += keys;
    return times;
}

void echoAndWakeUps(const Options& o, const Program& p) {
    auto s = launchReady(p, 0);
    if (!s) return;
    int typed = 0;
    for (int pace : {33, 150}) {
        std::vector<double> t = echoTimes(*s, pace == 33 ? o.keys : o.keys / 3, pace, typed);
        std::printf("  %-28s echo at %3d ms a key: %3zu keys, median %7.3f ms, p90 %7.3f ms, max %7.3f ms\n",
                    p.name.c_str(), pace, t.size(), percentile(t, 0.5), percentile(t, 0.9),
                    t.empty() ? -1.0 : *std::max_element(t.begin(), t.end()));
    }
    s->drain(500, 200);
    long before = wakeUps(s->processId());
    double cpuBefore = s->cpuMs();
    s->pumpFor(o.idleSeconds * 1000);
    long woke = wakeUps(s->processId()) - before;
    std::printf("  %-28s idle %d s: %ld wake-ups (%.2f a second), %.0f ms of processor time\n",
                p.name.c_str(), o.idleSeconds, woke, static_cast<double>(woke) / o.idleSeconds,
                s->cpuMs() - cpuBefore);
}

// Opens each state with its keys, sleeps in it and counts the wake-ups,
// then leaves it with its closing keys.
struct State {
    const char* name;
    std::string open, close;
    std::string shows = {};  // output that shows the state was reached; empty: not checked
    std::string then = {};   // sent once it shows, to go on to the state measured; shows again
};

struct StateFigure {
    std::string program, state;
    long wakeUps;
    bool reached;
};

void measureStates(const Options& o, const std::string& program, PtySession& s,
                   const std::vector<State>& states, std::vector<StateFigure>& figures) {
    for (const State& st : states) {
        std::size_t mark = s.output.size();
        s.send(st.open);
        s.drain(800, 300);
        bool reached = st.shows.empty() || s.output.find(st.shows, mark) != std::string::npos;
        if (!st.then.empty()) {
            mark = s.output.size();
            s.send(st.then);
            s.drain(800, 300);
            reached = reached && s.output.find(st.shows, mark) != std::string::npos;
        }
        long before = wakeUps(s.processId());
        s.pumpFor(o.stateSeconds * 1000);
        figures.push_back({program, st.name, wakeUps(s.processId()) - before, reached});
        s.send(st.close);
        s.drain(800, 300);
    }
}

void quorvexStates(const Options& o, const Program& base, std::vector<StateFigure>& figures) {
    // The wait for an upload outlasts the measurement, so the receive is
    // still waiting when it ends (the receive's own time limit is two minutes).
    fs::path hostConfig = workDir() / "host.ini";
    std::ofstream(hostConfig) << "RECEIVEWAIT = " << o.stateSeconds + 60 << "\n";
    Program p = base;
    p.argv.insert(p.argv.end() - 2, {"--host-config", hostConfig.string()});
    auto s = launchWithText(p);
    if (!s) return;
    measureStates(o, p.name, *s,
                  {{"text", "", ""},
                   {"menu bar", "\x0f", "\x1b"},
                   {"leave question",
                    "\x0f"
                    "a",
                    "n"},
                   {"help", "\x0e", "x"},
                   {"find prompt (F3)", "\x1b[13~", "\x1b"},
                   {"replace question (F4)", "\x1b[14~text\rword\r", "\x1b"},
                   {"spell check (F7)", "\x1b[18~", "\x1b"},
                   // Esc twice leaves a receive whose upload has not begun;
                   // the receive program's first ZMODEM header shows it runs.
                   {"file receive, no upload yet",
                    "\x0f"
                    "c",
                    "\x1b\x1b",
                    "**\x18"
                    "B01"},
                   // A sender that asked for the receiver (ZRQINIT, answered
                   // with ZRINIT) and then stalls; its cancel ends the receive.
                   {"file receive, upload begun, sender quiet",
                    "\x0f"
                    "c",
                    std::string(8, '\x18') + std::string(8, '\x08'),
                    "**\x18"
                    "B01",
                    "rz\r**\x18"
                    "B00000000000000\r\x8a\x11"}},
                  figures);
    // Without -L: the full-quote question first, then the pane.
    fs::path node = workDir() / "asked";
    fs::create_directories(node);
    for (const auto& e : fs::directory_iterator(workDir() / "node"))
        if (e.is_regular_file())
            fs::copy_file(e.path(), node / e.path().filename(), fs::copy_options::overwrite_existing);
    Program asked = base;
    asked.argv.resize(asked.argv.size() - 2);  // no -L file
    asked.argv[3] = node.string() + "/";
    asked.dir = node.string();
    asked.ready = "";
    auto q = launch(asked, 1);
    if (!q || !waitReady(*q, asked)) return;
    measureStates(o, p.name, *q, {{"full-quote question", "", "n"}, {"quote pane", "\x11", "\x11"}}, figures);
}

// nano's prompts, the nearest it has to the editor's questions: the search
// prompt (Ctrl-W, left with Ctrl-C) and, once the text has changed, the
// question before leaving (Ctrl-X, left with Ctrl-C).
void nanoStates(const Options& o, const Program& p, std::vector<StateFigure>& figures) {
    auto s = launchWithText(p);
    if (!s) return;
    measureStates(o, p.name, *s,
                  {{"search prompt (^W)", "\x17", "\x03", "Search"},
                   {"save question (^X)", "\x18", "\x03", "Save modified buffer"}},
                  figures);
}

void wakeUpsInStates(const Options& o, const std::vector<Program>& list) {
    std::vector<StateFigure> figures;
    quorvexStates(o, list.front(), figures);
    for (std::size_t i = 1; i < list.size(); ++i) nanoStates(o, list[i], figures);
    std::printf("  %-58s %10s %10s\n", "state", "wake-ups", "a second");
    for (const StateFigure& f : figures)
        std::printf("  %-58s %10ld %10.2f%s\n", (f.program + ": " + f.state).c_str(), f.wakeUps,
                    static_cast<double>(f.wakeUps) / o.stateSeconds, f.reached ? "" : "  (not reached)");
}

double crowdCpu(std::vector<std::unique_ptr<PtySession>>& crowd) {
    double sum = 0;
    for (auto& s : crowd) sum += s->cpuMs();
    return sum;
}

// Every session gets one key each 33 ms for the given time; output is drained.
void typeInCrowd(std::vector<std::unique_ptr<PtySession>>& crowd, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    auto next = Clock::now();
    for (int i = 0; Clock::now() < end; ++i) {
        for (auto& s : crowd) s->send(std::string(1, keyAt(i)));
        next += std::chrono::milliseconds(33);
        while (Clock::now() < next)
            for (auto& s : crowd) s->drain(0, 0);
        for (auto& s : crowd) s->drain(0, 0);
    }
}

void crowd(const Options& o, const Program& p) {
    std::vector<std::unique_ptr<PtySession>> crowd;
    for (int i = 0; i < o.sessions; ++i) {
        auto s = launch(p, i + 1);
        if (!s || !waitReady(*s, p)) {
            std::fprintf(stderr, "%s: session %d did not start\n", p.name.c_str(), i);
            return;
        }
        crowd.push_back(std::move(s));
    }
    long uss = 0;
    for (auto& s : crowd) uss += ussKb(s->processId());
    double before = crowdCpu(crowd);
    auto idleEnd = Clock::now() + std::chrono::seconds(o.seconds);
    while (Clock::now() < idleEnd)
        for (auto& s : crowd) s->pumpFor(5);
    double idle = crowdCpu(crowd) - before;
    before = crowdCpu(crowd);
    typeInCrowd(crowd, o.seconds);
    double typing = crowdCpu(crowd) - before;
    double perMinute = 60.0 / o.seconds;
    std::printf(
        "  %-28s %3d at once: idle %7.0f ms a minute, typing 30 cps %8.0f ms a minute; USS %5.0f KB each\n",
        p.name.c_str(), o.sessions, idle * perMinute, typing * perMinute,
        static_cast<double>(uss) / static_cast<double>(crowd.size()));
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it is taken
    if (!fs::exists(o.exe) || !fs::exists(o.node)) {
        std::fprintf(stderr, "needs %s and %s\n", o.exe.c_str(), o.node.c_str());
        return 2;
    }
    fs::create_directories(workDir() / "node");
    for (const auto& e : fs::directory_iterator(o.node))
        if (e.is_regular_file()) fs::copy_file(e.path(), workDir() / "node" / e.path().filename());
    std::vector<Program> list = programs(o);
    if (!o.statesOnly) {
        std::printf("one program, keys one at a time (%d s idle):\n", o.idleSeconds);
        for (const Program& p : list) echoAndWakeUps(o, p);
    }
    std::printf("wake-ups in each state, %d s each:\n", o.stateSeconds);
    wakeUpsInStates(o, list);
    if (!o.statesOnly) {
        std::printf("%d programs side by side (%d s idle, then %d s typing):\n", o.sessions, o.seconds,
                    o.seconds);
        for (const Program& p : list) crowd(o, p);
    }
    fs::remove_all(workDir());
    return 0;
}
