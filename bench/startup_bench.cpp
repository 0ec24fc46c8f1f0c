// Start-up of the real executable to its first full screen, and the processor
// time of an idle minute. The program runs under an 80x25 pseudo-terminal as
// a caller's door (--stdio, ANSI, 38400) on a copy of the demo node; its
// output is read into a console grid, and the screen counts as complete once
// its bottom row is drawn: the full-quote question that borrows it, or, when
// the reply is given with -L (no question), the status line.
//
//   startup_bench [--exe PATH] [--node DIR] [--runs N] [--idle SECONDS]
//
// PATH defaults to the quorvex beside this program (the build copies its
// files and the demo there), DIR to demo/node1 beside PATH.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/console.h"
#include "tests/support/pty_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int rows = 25;
constexpr int screenLength = 24;  // the editor's rows; its bottom row is 23

struct Options {
    fs::path exe;
    fs::path node;
    int runs = 10;
    int idleSeconds = 0;
};

Options parse(int argc, char** argv) {
    Options o;
    fs::path self = fs::weakly_canonical(fs::path(argv[0]));
    o.exe = self.parent_path() / "quorvex";
    bool nodeGiven = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--exe")
            o.exe = argv[i + 1];
        else if (a == "--node")
            o.node = argv[i + 1], nodeGiven = true;
        else if (a == "--runs")
            o.runs = std::atoi(argv[i + 1]);
        else if (a == "--idle")
            o.idleSeconds = std::atoi(argv[i + 1]);
    }
    if (!nodeGiven) o.node = o.exe.parent_path() / "demo" / "node1";
    return o;
}

// A fresh node directory: the demo's MSGINF and MSGTMP (the editor deletes
// MSGTMP once read, so each run needs its own copy).
fs::path freshNode(const Options& o, int run) {
    fs::path node =
        fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid())) / std::to_string(run);
    fs::remove_all(node);
    fs::create_directories(node);
    for (const auto& e : fs::directory_iterator(o.node))
        if (e.is_regular_file()) fs::copy_file(e.path(), node / e.path().filename());
    return node;
}

std::vector<std::string> command(const Options& o, const fs::path& node, bool keepReply) {
    std::vector<std::string> c = {o.exe.string(),    "--stdio",
                                  "--system-dir",    node.string() + "/",
                                  "--screen-length", std::to_string(screenLength),
                                  "--emulation",     "ansi",
                                  "--speed",         "38400",
                                  "--user",          "Demo User",
                                  "--sysop",         "Sysop"};
    if (keepReply) c.insert(c.end(), {"-L", (node / "MSGTMP").string()});
    return c;
}

// True once the bottom row of the editor's screen holds something.
bool bottomRowDrawn(const std::string& output) {
    Console console(rows);
    console.write(output);
    return !console.rowText(screenLength - 1).empty();
}

struct Run {
    double firstScreenMs = -1;
    std::size_t bytes = 0;
};

Run startOnce(const Options& o, int n, bool keepReply, bool idle) {
    fs::path node = freshNode(o, n);
    PtySession pty;
    Run r;
    if (!pty.start({command(o, node, keepReply), {"TERM=ansi", "LINES=25", "COLUMNS=80"}, node.string(), {}},
                   rows, 80))
        return r;
    if (pty.pumpUntil([&] { return bottomRowDrawn(pty.output); }, 10000, true))
        r.firstScreenMs = pty.elapsedMs();
    r.bytes = pty.output.size();
    if (idle && r.firstScreenMs >= 0) {
        pty.drain(200, 200);
        double before = pty.cpuMs();
        std::size_t bytesBefore = pty.output.size();
        pty.pumpFor(o.idleSeconds * 1000);  // no keys: just listen
        double after = pty.cpuMs();
        std::printf(
            "idle %d s: %.0f ms of processor time (utime+stime; %.0f ms at the first screen), "
            "%zu bytes sent meanwhile\n",
            o.idleSeconds, after - before, before, pty.output.size() - bytesBefore);
    }
    pty.stop(2000);
    fs::remove_all(node);
    return r;
}

// Start-up times over the runs: min, median, max.
void measure(const Options& o, bool keepReply) {
    startOnce(o, 0, keepReply, false);  // warm-up: the file cache, the loader
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 1; i <= o.runs; ++i) {
        Run r = startOnce(o, i, keepReply, false);
        if (r.firstScreenMs < 0) {
            std::fprintf(stderr, "run %d: no first screen within 10 s\n", i);
            continue;
        }
        times.push_back(r.firstScreenMs);
        bytes = r.bytes;
    }
    std::sort(times.begin(), times.end());
    if (times.empty()) return;
    std::printf(
        "%-44s %2zu runs: min %6.1f ms, median %6.1f ms, max %6.1f ms (%zu bytes)\n",
        keepReply ? "start-up to the status line (-L MSGTMP):" : "start-up to the full-quote question:",
        times.size(), times.front(), times[times.size() / 2], times.back(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    if (!fs::exists(o.exe) || !fs::exists(o.node)) {
        std::fprintf(stderr, "needs %s and %s\n", o.exe.c_str(), o.node.c_str());
        return 2;
    }
    measure(o, false);
    measure(o, true);
    std::printf(
        "for comparison: WWIV's standalone editor sends 806 bytes for its first screen, a figure measured\n"
        "outside this project (not by this benchmark); wire_bench prints nano's beside this editor's.\n");
    if (o.idleSeconds > 0) startOnce(o, o.runs + 1, true, true);
    fs::remove_all(fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid())));
    return 0;
}
