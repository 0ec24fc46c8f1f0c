// Bytes sent to the caller, phase by phase, for one scripted session of the
// whole editor at 80x25: on an ANSI caller (page jumps, row by row, and row
// by row with insert and delete line) and on an Avatar caller, against a
// naive editor that repaints the whole text window after every key, and
// against GNU nano doing the same under a pseudo-terminal, at its default
// settings and at its best (-x: no help lines). Run on demand:
//   build-bench/wire_bench [--no-nano]   (nano on PATH for its columns)
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/wire_node.h"
#include "bench/wire_script.h"
#include "host/console.h"
#include "host/entry_point.h"
#include "host/scripted/scripted_host.h"
#include "host/utf8_codec.h"
#include "tests/support/pty_session.h"

namespace {

using namespace bench;

constexpr int windowTop = 5;      // [TEXTWINDOW] ROW of the INI
constexpr int screenLength = 24;  // the user's screen length: rows 0..23
constexpr int windowBottom = screenLength - 2;
constexpr int windowColumns = 79;

// A session: the keys that get it going (the answer to the full-quote
// question, ...), then the measured phases. nanoKeys holds, per phase, what
// nano is given for the same job, empty when nano has no such job.
struct Session {
    std::string name;
    std::vector<std::string> setup;
    std::vector<Phase> phases;
    std::vector<std::vector<std::string>> nanoKeys;
    std::string nanoFile;
    int replyLength = replyLines;  // lines of the reply in MSGTMP
};

std::vector<std::string> nanoSave() { return {keys::ctrl('X'), "y", keys::enter}; }

// The reply taken as the text: moving through it, cutting and restoring
// rows, saving.
Session replySession() {
    Session s;
    s.name = "reply of 300 lines as the text";
    s.setup = {"Y"};
    s.phases = {
        {"move: Down x300, Up x300", concat(repeat(keys::down, replyLines), repeat(keys::up, replyLines))},
        {"move: PgDn x18, PgUp x18",
         concat(repeat(keys::pageDown, pageKeys), repeat(keys::pageUp, pageKeys))},
        {"cut 10 rows, restore 10", concat(repeat(keys::ctrl('Y'), 10), repeat(keys::ctrl('U'), 10))},
        {"save (Ctrl-Z)", {keys::ctrl('Z')}},
    };
    s.nanoKeys = {s.phases[0].keys, s.phases[1].keys, concat(repeat(keys::ctrl('K'), 10), {keys::ctrl('U')}),
                  nanoSave()};
    s.nanoFile = "reply.txt";
    return s;
}

// A new text typed while the reply waits in the quote pane, then quoting.
Session newTextSession() {
    Session s;
    s.name = "new text, the reply in the quote pane";
    s.setup = {"N", keys::ctrl('K')};  // no full quote; close the pane it opens
    s.phases = {
        {"type 2000 characters", eachByte(prose(typedKeys))},
        {"floor: 1 char at row end", {"!"}},
        {"quote: Ctrl-Q, Enter x10", concat({keys::ctrl('Q')}, repeat(keys::enter, 10))},
        {"save (Ctrl-Z)", {keys::ctrl('Z')}},
    };
    s.nanoKeys = {s.phases[0].keys, s.phases[1].keys, {}, nanoSave()};
    s.nanoFile = "new.txt";
    return s;
}

// A one-row scroll at a time: the reply of 80 lines taken as the text and 40
// Downs from its top, 17 inside the window of 18 rows and 23 past its bottom.
Session scrollSession() {
    Session s;
    s.name = "reply of 80 lines as the text";
    s.setup = {"Y"};
    s.phases = {{"move: Down x40 from the top", repeat(keys::down, 40)},
                {"save (Ctrl-Z)", {keys::ctrl('Z')}}};
    s.nanoKeys = {s.phases[0].keys, nanoSave()};
    s.nanoFile = "reply.txt";
    s.replyLength = 80;
    return s;
}

struct PhaseBytes {
    long sent = -1;   // bytes to the caller
    long naive = -1;  // bytes of a full window repaint after each key
    long utf8 = -1;   // the same bytes as a UTF-8 caller gets them (--charset utf-8)
    long least = 0;   // the least for the same screens (leastBytes), -1 where it has no figure
};

struct Result {
    long firstScreen = -1;  // bytes before the first key is read: the screen the caller first sees
    long startup = -1;
    long startupUtf8 = -1;
    long saved = -1;  // size of the saved message, a check that the session did its work
    std::vector<PhaseBytes> phases;
};

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The bytes a driver spends on one absolute position, one colour and one
// clear to the end of the line, as the drivers format them.
int positionBytes(bool avatar, int col, int row) {
    if (avatar) return 4;                                     // 16 08 row col
    if (col == 0) return row == 0 ? 3 : 3 + digits(row + 1);  // ESC [ H, ESC [ r H
    return 4 + digits(row + 1) + digits(col + 1);             // ESC [ r ; c H
}
int colourBytes(bool avatar, TextAttr a) {
    int blink = (a & 0x80) ? 2 : 0;
    if (avatar) return 3 + blink;              // 16 01 attr [16 02]
    return 10 + blink + ((a & 0x08) ? 2 : 0);  // ESC [0 [;5] [;1] ;3f ;4b m
}
int clearBytes(bool avatar) { return avatar ? 2 : 3; }

// A full repaint of the window as the caller now sees it: for every row a
// position at its start, its colour, a clear to the end of the line and its
// text without trailing blanks; then one position to put the cursor back.
long repaintBytes(const Console& c, bool avatar) {
    long n = 0;
    for (int r = windowTop; r <= windowBottom; ++r) {
        int used = windowColumns;
        while (used > 0 && c.cell(used - 1, r).ch == ' ') --used;
        n += positionBytes(avatar, 0, r) + colourBytes(avatar, c.cell(0, r).attr) + clearBytes(avatar) + used;
    }
    return n + positionBytes(avatar, c.cursorCol(), c.cursorRow());
}

// The least bytes that reach the screen after a key from the one before it,
// for keys that move the cursor or scroll the window by one row: the
// cheapest of the terminal's cursor moves (absolute with what defaults left
// out, relative without a count of 1, carriage return, and a line feed for
// the next row's start), ESC [ M and ESC [ L at the band's first and last
// row (Avatar: its 7-byte scroll code), the colour when the new row's is
// not in force and the new row's text without trailing blanks. Rewriting
// cells in place of a move is left out: it only pays where the cursor
// crosses text on its row. -1: the screens differ otherwise.
int moveBytes(bool avatar, int fromCol, int fromRow, int col, int row) {
    if (fromCol == col && fromRow == row) return 0;
    int dx = col - fromCol, dy = row - fromRow;
    int best = positionBytes(avatar, col, row);
    if (avatar) {
        int vertical = dy == 0 ? 0 : std::abs(dy) == 1 ? 2 : INT_MAX / 4;
        int horizontal = dx == 0 ? 0 : col == 0 ? 1 : std::abs(dx) == 1 ? 2 : INT_MAX / 4;
        best = std::min(best, vertical + horizontal);
    } else {
        auto counted = [](int n) { return n == 0 ? 0 : n == 1 ? 3 : 3 + digits(n); };
        int horizontal = col == 0 && dx != 0 ? 1 : counted(std::abs(dx));
        if (dx < 0 && col > 0) horizontal = std::min(horizontal, 1 + counted(col));
        best = std::min(best, counted(std::abs(dy)) + horizontal);
    }
    if (col == 0 && dy == 1 && row < screenLength) best = std::min(best, fromCol == 0 ? 1 : 2);
    return best;
}

bool sameRow(const Console& a, int rowA, const Console& b, int rowB) {
    for (int c = 0; c < Console::width; ++c)
        if (!(a.cell(c, rowA) == b.cell(c, rowB))) return false;
    return true;
}

long leastBytes(const Console& before, const Console& after, bool avatar) {
    for (int r = 0; r < screenLength; ++r)
        if ((r < windowTop || r > windowBottom) && !sameRow(before, r, after, r)) return -1;
    bool still = true, up = true, down = true;
    for (int r = windowTop; r <= windowBottom; ++r) {
        still = still && sameRow(before, r, after, r);
        if (r < windowBottom) up = up && sameRow(before, r + 1, after, r);
        if (r > windowTop) down = down && sameRow(before, r - 1, after, r);
    }
    int col = before.cursorCol(), row = before.cursorRow();
    if (still) return moveBytes(avatar, col, row, after.cursorCol(), after.cursorRow());
    if (!up && !down) return -1;
    int opened = up ? windowBottom : windowTop, other = up ? windowTop : windowBottom;
    long n = 0;
    if (avatar) {
        n += 7 + moveBytes(avatar, col, row, 0, opened);
    } else {  // delete line at the row that goes, insert line at the one that comes
        n += moveBytes(avatar, col, row, 0, other) + 3 + moveBytes(avatar, 0, other, 0, opened) + 3;
    }
    int used = Console::width;
    while (used > 0 && after.cell(used - 1, opened).ch == ' ') --used;
    if (used > 0 && after.cell(0, opened).attr != before.attr())
        n += colourBytes(avatar, after.cell(0, opened).attr);
    return n + used + moveBytes(avatar, used, opened, after.cursorCol(), after.cursorRow());
}

// The scripted host of a run, told about each byte the editor reads.
class WireHost : public ScriptedHost {
public:
    WireHost() : ScriptedHost(25) {}
    int getKey() override {
        int c = ScriptedHost::getKey();
        if (c != 0 && onByte) onByte();
        return c;
    }
    std::function<void()> onByte;
};

// One key of the script: when it arrives and which phase it belongs to (-1
// for the setup keys).
struct Timed {
    std::string bytes;
    std::int32_t tick;
    int phase;
};

std::vector<Timed> schedule(const Session& s) {
    std::vector<Timed> out;
    std::int32_t t = 20;
    for (const std::string& k : s.setup) {
        out.push_back({k, t, -1});
        t += 10;
    }
    for (std::size_t p = 0; p < s.phases.size(); ++p) {
        t += 20;  // a quiet gap marks the boundary
        for (const std::string& k : s.phases[p].keys) {
            out.push_back({k, t, static_cast<int>(p)});
            t += 2;  // one key per pass: its output is complete before the next
        }
    }
    return out;
}

Result playEditor(const Session& s, std::uint16_t flags, bool fastScroll, bool lineCodes,
                  const fs::path& root) {
    writeNode(root, fastScroll, lineCodes, s.replyLength);
    fs::path previous = fs::current_path();
    fs::current_path(root / "node");  // MSGINF is read from the current directory
    bool avatar = (flags & HostValues::flagAvatar) != 0;

    WireHost host;
    host.values.connectionSpeed = 38400;
    host.values.userFlags = flags;
    host.values.systemPath = (root / "node").string() + "/";
    host.values.userName = "John Doe";
    host.values.sysopName = "Sysop";
    host.values.screenLength = screenLength;
    host.tickStep = 1;

    std::vector<Timed> keys = schedule(s);
    std::vector<std::size_t> offsets;  // first byte of each key in the stream
    std::size_t total = 0;
    for (const Timed& k : keys) {
        host.typeCaller(k.bytes, k.tick);
        offsets.push_back(total);
        total += k.bytes.size();
    }
    std::vector<std::int32_t> starts;  // tick of each phase's first key
    for (const Timed& k : keys)
        if (k.phase == static_cast<int>(starts.size())) starts.push_back(k.tick);

    Result r;
    r.phases.assign(s.phases.size(), PhaseBytes{});
    std::vector<long> boundary;
    for (auto& p : r.phases) p.naive = 0;
    std::size_t delivered = 0, nextKey = 0;
    // When a key's first byte is read, the key before it has been handled
    // and its output sent: the screen is the one a naive editor repaints.
    Console shown;  // the screen when the key before was read
    host.onByte = [&] {
        if (r.firstScreen < 0) r.firstScreen = static_cast<long>(host.wire.size());
        if (nextKey < offsets.size() && delivered == offsets[nextKey]) {
            if (nextKey > 0 && keys[nextKey - 1].phase >= 0) {
                PhaseBytes& p = r.phases[static_cast<std::size_t>(keys[nextKey - 1].phase)];
                p.naive += repaintBytes(host.console(), avatar);
                long least = leastBytes(shown, host.console(), avatar);
                p.least = least < 0 || p.least < 0 ? -1 : p.least + least;
            }
            shown = host.console();
            ++nextKey;
        }
        ++delivered;
    };
    host.onRelease = [&](ScriptedHost& h) {
        while (boundary.size() < starts.size() && h.ticks >= starts[boundary.size()])
            boundary.push_back(static_cast<long>(h.wire.size()));
    };

    std::string program = (root / "prog" / "quorvex").string();
    char* argv[] = {program.data(), nullptr};
    bool ended = host.run([&] { quorvexMain(1, argv); });
    fs::current_path(previous);
    std::error_code error;
    auto saved = fs::file_size(root / "node" / "MSGTMP", error);
    if (!ended || boundary.size() != starts.size()) {
        std::fprintf(stderr, "the editor's session did not run to its end (%s)\n", s.name.c_str());
        Result failed;
        failed.phases.assign(s.phases.size(), PhaseBytes{});
        return failed;
    }
    boundary.push_back(static_cast<long>(host.wire.size()));
    r.startup = boundary[0];
    r.saved = error ? -1 : static_cast<long>(saved);
    for (std::size_t p = 0; p < r.phases.size(); ++p) r.phases[p].sent = boundary[p + 1] - boundary[p];
    Utf8Codec codec;
    for (std::size_t b = 0; b < boundary.size(); ++b) {
        std::size_t from = b == 0 ? 0 : static_cast<std::size_t>(boundary[b - 1]);
        std::string utf8;
        codec.encode(host.wire.data() + from, static_cast<std::size_t>(boundary[b]) - from, utf8);
        (b == 0 ? r.startupUtf8 : r.phases[b - 1].utf8) = static_cast<long>(utf8.size());
    }
    r.phases.back().naive = -1;  // the editor is gone: nothing to repaint
    return r;
}

// nano on a copy of the same file under an 80x25 pseudo-terminal: each key
// is sent once the output of the one before has stopped. Without help lines
// (-x) nano's two bottom rows do not change with every key.
Result playNano(const Session& s, const std::string& term, bool noHelp, const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root);
    if (s.nanoFile == "reply.txt") {
        std::string text = reply(s.replyLength), lf;
        for (char c : text)
            if (c != '\r') lf += c;
        writeFile(root / s.nanoFile, lf);
    }
    PtySession pty;
    Result r;
    r.phases.assign(s.phases.size(), PhaseBytes{});
    std::vector<std::string> command = {"nano", "--ignorercfiles", "--restricted", "--breaklonglines",
                                        "--fill=79"};
    if (noHelp) command.push_back("-x");
    command.push_back(s.nanoFile);
    if (!pty.start({command, {"TERM=" + term, "LINES=25", "COLUMNS=80"}, root.string(), {}}, 25, 80))
        return r;
    pty.drain(3000, 300);
    if (pty.output.empty()) return r;  // no nano here
    r.startup = static_cast<long>(pty.output.size());
    r.firstScreen = r.startup;
    for (std::size_t p = 0; p < s.phases.size(); ++p) {
        const auto& ks = s.nanoKeys[p];
        if (ks.empty()) continue;
        std::size_t before = pty.output.size();
        for (const std::string& k : ks) {
            pty.send(k);
            pty.drain(250, 8);
        }
        pty.drain(300, 100);
        if (p + 1 == s.phases.size()) pty.waitExit(3000);
        r.phases[p].sent = static_cast<long>(pty.output.size() - before);
    }
    return r;
}

std::string figure(long n) { return n < 0 ? "-" : std::to_string(n); }
std::string ratio(long a, long b) {
    if (a < 0 || b <= 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(a) / static_cast<double>(b));
    return buf;
}

struct Columns {
    Result ansi, ansiRowByRow, ansiLineCodes, avatar;
    Result nanoAnsi, nanoVt100, nanoAnsiBare, nanoVt100Bare;  // Bare: -x
};

const char* const rowFormat =
    "%-26s %5s | %7s %8s %6s | %7s | %7s | %7s %8s %6s | %7s %7s | %7s %5s | %7s %5s | %7s\n";

void printLine(const std::string& name, const std::string& keys, const Columns& c, const PhaseBytes& a,
               const PhaseBytes& v, std::size_t p, bool startup) {
    auto sent = [&](const Result& r) { return startup ? r.startup : r.phases[p].sent; };
    long lines = sent(c.ansiLineCodes), nax = sent(c.nanoAnsiBare), nvx = sent(c.nanoVt100Bare);
    std::printf(rowFormat, name.c_str(), keys.c_str(), figure(a.sent).c_str(), figure(a.naive).c_str(),
                ratio(a.naive, a.sent).c_str(), figure(sent(c.ansiRowByRow)).c_str(), figure(lines).c_str(),
                figure(v.sent).c_str(), figure(v.naive).c_str(), ratio(v.naive, v.sent).c_str(),
                figure(sent(c.nanoAnsi)).c_str(), figure(sent(c.nanoVt100)).c_str(), figure(nax).c_str(),
                startup ? "-" : ratio(nax, lines).c_str(), figure(nvx).c_str(),
                startup ? "-" : ratio(nvx, v.sent).c_str(),
                figure(startup ? c.ansi.startupUtf8 : a.utf8).c_str());
}

void printTable(const std::vector<Session>& sessions, const std::vector<Columns>& columns) {
    std::printf(rowFormat, "phase", "keys", "ANSI", "naive", "x", "ANSI/r", "ANSI/L", "Avatar", "naive", "x",
                "nano/a", "nano/v", "nano/ax", "/AL", "nano/vx", "/Avt", "UTF-8");
    std::printf("%s\n", std::string(154, '-').c_str());
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const Columns& c = columns[i];
        std::printf("[%s]\n", sessions[i].name.c_str());
        PhaseBytes a{c.ansi.startup, -1}, v{c.avatar.startup, -1};
        printLine("start-up, first screen", std::to_string(sessions[i].setup.size()), c, a, v, 0, true);
        for (std::size_t p = 0; p < sessions[i].phases.size(); ++p)
            printLine(sessions[i].phases[p].name, std::to_string(sessions[i].phases[p].keys.size()), c,
                      c.ansi.phases[p], c.avatar.phases[p], p, false);
    }
    std::printf("\nsaved MSGTMP (ANSI, ANSI/r, ANSI/L, Avatar):");
    for (const Columns& c : columns)
        std::printf("  %ld, %ld, %ld, %ld bytes;", c.ansi.saved, c.ansiRowByRow.saved, c.ansiLineCodes.saved,
                    c.avatar.saved);
    std::printf("\n");
}

// The phase of one-row scrolls against the least its screens need.
void printLeast(const Session& s, const Columns& c) {
    const PhaseBytes& lines = c.ansiLineCodes.phases[0];
    const PhaseBytes& avatar = c.avatar.phases[0];
    std::printf("%s, %s: the least with the codes of each terminal, and what the editor sends\n",
                s.name.c_str(), s.phases[0].name.c_str());
    std::printf("  ANSI/L (insert and delete line): %s bytes, least %s\n", figure(lines.sent).c_str(),
                figure(lines.least).c_str());
    std::printf("  Avatar (its scroll code):        %s bytes, least %s\n\n", figure(avatar.sent).c_str(),
                figure(avatar.least).c_str());
}

// Measured elsewhere, with its own message and header, and not by this
// benchmark: a figure to aim at, not one to compare to the byte.
constexpr long wwivFirstScreen = 806;

const char* const startupFormat = "%-40s %-13s %7s %7s %7s | %7s %7s %7s %7s | %7s\n";

// The start-up alone: the first screen (before the caller's first key) and
// the start-up row of the table above (with the setup keys' output), beside
// nano's first screen and that of WWIV's standalone editor.
void printStartup(const std::vector<Session>& sessions, const std::vector<Columns>& columns) {
    std::printf("\nStart-up, bytes to the caller:\n");
    std::printf(startupFormat, "session", "", "ANSI", "ANSI/L", "Avatar", "nano/a", "nano/ax", "nano/v",
                "nano/vx", "WWIV*");
    std::printf("%s\n", std::string(124, '-').c_str());
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const Columns& c = columns[i];
        std::printf(startupFormat, sessions[i].name.c_str(), "first screen",
                    figure(c.ansi.firstScreen).c_str(), figure(c.ansiLineCodes.firstScreen).c_str(),
                    figure(c.avatar.firstScreen).c_str(), figure(c.nanoAnsi.firstScreen).c_str(),
                    figure(c.nanoAnsiBare.firstScreen).c_str(), figure(c.nanoVt100.firstScreen).c_str(),
                    figure(c.nanoVt100Bare.firstScreen).c_str(), figure(wwivFirstScreen).c_str());
        std::printf(startupFormat, "", "+ setup keys", figure(c.ansi.startup).c_str(),
                    figure(c.ansiLineCodes.startup).c_str(), figure(c.avatar.startup).c_str(), "-", "-", "-",
                    "-", "-");
    }
    std::printf(
        "first screen: all that went out before the caller's first key (this editor: to the full-quote\n"
        "question; nano: its whole first screen); + setup keys: the table's start-up row, which adds the\n"
        "answer to the question and closing the quote pane or loading the 300-line text.\n"
        "* WWIV's standalone editor, its first screen: %ld bytes, a figure measured outside this project\n"
        "  (not by this benchmark, not with this message or header).\n",
        wwivFirstScreen);
}

}  // namespace

int main(int argc, char** argv) {
    bool withNano = !(argc > 1 && std::string(argv[1]) == "--no-nano");
    fs::path root = fs::temp_directory_path() / ("wire_bench_" + std::to_string(::getpid()));
    std::vector<Session> sessions = {newTextSession(), replySession(), scrollSession()};
    std::vector<Columns> columns;
    for (const Session& s : sessions) {
        Columns c;
        c.ansi = playEditor(s, HostValues::flagAnsi, true, false, root / "ansi");
        c.ansiRowByRow = playEditor(s, HostValues::flagAnsi, false, false, root / "ansi-rows");
        c.ansiLineCodes = playEditor(s, HostValues::flagAnsi, false, true, root / "ansi-lines");
        c.avatar = playEditor(s, HostValues::flagAvatar, true, false, root / "avatar");
        for (Result* r : {&c.nanoAnsi, &c.nanoVt100, &c.nanoAnsiBare, &c.nanoVt100Bare})
            r->phases.assign(s.phases.size(), PhaseBytes{});
        if (withNano) {
            std::fprintf(stderr, "nano: %s ...\n", s.name.c_str());
            c.nanoAnsi = playNano(s, "ansi", false, root / "nano");
            c.nanoVt100 = playNano(s, "vt100", false, root / "nano");
            c.nanoAnsiBare = playNano(s, "ansi", true, root / "nano");
            c.nanoVt100Bare = playNano(s, "vt100", true, root / "nano");
        }
        columns.push_back(c);
    }
    fs::remove_all(root);
    std::printf("Bytes sent to the caller per phase, 80x25, window rows %d-%d (%d rows), speed 38400.\n",
                windowTop, windowBottom, windowBottom - windowTop + 1);
    std::printf(
        "This editor: ANSI with FASTSCROLL = ON (page jumps), ANSI/r with FASTSCROLL = OFF (row by\n"
        "row), ANSI/L with LINECODES = ON and FASTSCROLL = OFF (the shipped INI), Avatar (FASTSCROLL is\n"
        "off by itself there). naive: the whole window repainted after every key, x = naive / editor.\n"
        "nano, bytes written to an 80x25 pty: nano/a TERM=ansi (no scrolling region), nano/v\n"
        "TERM=vt100 (with one), both at nano's default (help lines shown); nano/ax and nano/vx the\n"
        "same with -x (no help lines), nano at its best. /AL = nano/ax / ANSI/L, /Avt = nano/vx / Avatar.\n"
        "UTF-8: the ANSI column's bytes as a caller with --charset utf-8 gets them.\n\n");
    printTable(sessions, columns);
    std::printf("\n");
    printLeast(sessions.back(), columns.back());
    printStartup(sessions, columns);
    return 0;
}
