/*
 * Plays the caller's end of a line to a program under test. The constructor gives the pty a
 * callback into feed, so arriving bytes are logged raw, stripped of telnet commands on a telnet
 * line, and then drawn on the screen. Typing goes the other way, from send through writeLine to
 * the same pty. On socket lines the descriptor's number must be read before start, which gives it
 * up.
 */
#include "tests/e2e/bbs_run.h"

#include <termios.h>

namespace {

constexpr unsigned char iac = 255, dont = 254, doOption = 253, wont = 252, will = 251, sb = 250, se = 240;
constexpr unsigned char echoOption = 1, sgaOption = 3, ttypeOption = 24, nawsOption = 31;

// Copying by range keeps zero bytes, which the window report and the terminal type reply contain.
std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// A telnet client's report of its window: 80 columns, rows high.
std::string windowReport(int rows) {
    // Width and height each go as two bytes, high first: 25 rows give 0, 80, 0, 25, and 300 rows
    // would give 1, 44 for the height.
    return bytes({iac, sb, nawsOption, 0, 80, static_cast<unsigned char>(rows >> 8),
                  static_cast<unsigned char>(rows & 0xFF), iac, se});
}

// What a telnet client says first: it will tell its type and size, and
// asks the server to echo and to suppress go-ahead.
std::string clientGreeting(int rows) {
    return bytes({iac, will, ttypeOption, iac, will, nawsOption}) + windowReport(rows) +
           bytes({iac, doOption, echoOption, iac, doOption, sgaOption});
}

}  // namespace

BbsRun::BbsRun(Line l, int rows)
    : line(l), screen(std::make_unique<CallerScreen>(CallerScreen::Kind::ansi437, rows)) {
    if (line == Line::socket || line == Line::telnet) childEnd = pty.openSocket();
    pty.onBytes = [this](const char* b, std::size_t n) { feed(b, n); };
}

BbsRun::~BbsRun() = default;

bool BbsRun::start(const std::string& dir, const std::vector<std::string>& args, const std::string& path) {
    Spawn spawn{args, {}, dir, {}};
    if (!path.empty()) spawn.env.push_back("PATH=" + path);
    if (line == Line::socket || line == Line::telnet) {
        if (childEnd < 0 || !pty.startOnSocket(spawn)) return false;
        // From here programSocket() gives -1, so the command line has to be built before this
        // call, and a second start on a socket line fails.
        childEnd = -1;
        if (line == Line::telnet) writeLine(clientGreeting(screen->rows()));
        return true;
    }
    // The pty as the BBS leaves it: cooked, with signals and flow control on,
    // until the program changes it.
    termios mode{};
    ::cfmakeraw(&mode);
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    mode.c_cflag = CS8 | CREAD;
    mode.c_cc[VINTR] = 3;
    // With ISIG on, Ctrl-Z (26) raises a signal instead of reaching the program, so one that reads
    // it as a key must change the mode first.
    mode.c_cc[VSUSP] = 26;
    mode.c_cc[VQUIT] = 28;
    mode.c_cc[VERASE] = 127;
    mode.c_cc[VSTART] = 17;
    mode.c_cc[VSTOP] = 19;
    mode.c_cc[VEOF] = 4;
    mode.c_cc[VMIN] = 1;
    ::cfsetspeed(&mode, B38400);
    spawn.env.push_back("TERM=ansi");
    // The size comes from ptyRows, not from the caller's screen, so the two can differ; set
    // ptyRows before this call.
    return pty.start(spawn, ptyRows, CallerScreen::cols, &mode);
}

void BbsRun::writeLine(const std::string& b) { pty.send(b); }

void BbsRun::send(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        // The filter sees the typed byte before telnet escaping, so it is not asked about a
        // doubled IAC or an added NUL.
        if (dropsInput && dropsInput(c)) continue;
        out.push_back(c);
        if (line != Line::telnet) continue;
        if (static_cast<unsigned char>(c) == iac) out.push_back(c);
        if (c == '\r') out.push_back('\0');
    }
    writeLine(out);
}

void BbsRun::tellWindowSize() { writeLine(windowReport(screen->rows())); }

void BbsRun::resizeWindow(int rows) {
    screen->resize(rows);
    if (line == Line::telnet) tellWindowSize();
}

void BbsRun::answer(unsigned char verb, unsigned char option) {
    std::string key = bytes({verb, option});
    if (answered.find(key) != std::string::npos) return;
    answered += key;
    // These must match clientGreeting: DO TTYPE and WILL ECHO only agree to what it said and get
    // no reply, while DO ECHO gets WONT ECHO.
    bool offered = option == ttypeOption || option == nawsOption;
    bool asked = option == echoOption || option == sgaOption;
    if (verb == doOption && option == nawsOption)
        tellWindowSize();
    else if (verb == doOption && !offered)
        writeLine(bytes({iac, wont, option}));
    else if (verb == will && !asked)
        writeLine(bytes({iac, dont, option}));
}

// IAC IAC is a data byte; negotiations are answered; a TTYPE SEND gets
// "ANSI"; other commands are only noted.
void BbsRun::feedTelnet(unsigned char c, std::string& data) {
    // pending outlives the call, so a command split over two reads is still put together.
    if (pending.empty()) {
        if (c == iac)
            pending.push_back(static_cast<char>(c));
        else
            data.push_back(static_cast<char>(c));
        return;
    }
    pending.push_back(static_cast<char>(c));
    unsigned char verb = static_cast<unsigned char>(pending[1]);
    if (pending.size() == 2) {
        if (c == iac) {
            data.push_back(static_cast<char>(iac));
            pending.clear();
        } else if (c < sb) {
            // Codes below SB are complete in two bytes; SB and the four verbs wait for more.
            commands += pending;
            pending.clear();
        }
        return;
    }
    if (verb >= will && verb <= dont) {
        commands += pending;
        pending.clear();
        answer(verb, c);
        return;
    }
    // A sub-negotiation runs to IAC SE.
    std::size_t n = pending.size();
    if (c == se && static_cast<unsigned char>(pending[n - 2]) == iac) {
        commands += pending;
        // The shortest request is IAC SB TTYPE 1 IAC SE, six bytes.
        if (n >= 6 && static_cast<unsigned char>(pending[2]) == ttypeOption && pending[3] == 1)
            writeLine(bytes({iac, sb, ttypeOption, 0}) + "ANSI" + bytes({iac, se}));
        pending.clear();
    }
}

void BbsRun::feed(const char* b, std::size_t n) {
    received.append(b, n);
    std::string data;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (line == Line::telnet) {
            feedTelnet(c, data);
        } else {
            if (lfToCrLf && c == '\n') data.push_back('\r');
            data.push_back(static_cast<char>(c));
        }
    }
    screen->feed(data.data(), data.size());
}

bool BbsRun::waitFor(const std::function<bool(const CallerScreen&)>& pred, int timeoutMs) {
    return pty.pumpUntil([&] { return pred(*screen); }, timeoutMs, true);
}

bool BbsRun::waitForText(int row, const std::string& text, int timeoutMs) {
    // row() strips trailing blanks, so text that ends in spaces matches only when something else
    // follows it on the row.
    return waitFor([&](const CallerScreen& s) { return s.row(row).find(text) != std::string::npos; },
                   timeoutMs);
}

bool BbsRun::waitForAnyRow(const std::string& text, int timeoutMs) {
    return waitFor([&](const CallerScreen& s) { return s.shows(text); }, timeoutMs);
}

void BbsRun::hangUp() { pty.hangUp(); }

bool BbsRun::waitExit(int timeoutMs) { return pty.waitExit(timeoutMs); }
