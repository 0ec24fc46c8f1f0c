#include "host/linux/linux_host.h"

#include <sys/ioctl.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/file_system.h"
#include "host/linux/file_receiver.h"

LinuxHost::LinuxHost(Mode m, int inFd, int outFd, const HostConfig& c)
    : Host(c.displayRows), mode(m), config(c), line(inFd, outFd), startNanos(nanosNow()) {}

LinuxHost::~LinuxHost() { finish(); }

std::int64_t LinuxHost::nanosNow() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::int32_t LinuxHost::ticksAt(std::int64_t nanos) const {
    return static_cast<std::int32_t>((nanos - startNanos) * 91 / nanosPerTickTimes91);
}

std::int32_t LinuxHost::tickCount() { return ticksAt(nanosNow()); }

int LinuxHost::millisToNextTick() const {
    std::int64_t now = nanosNow();
    std::int64_t ms = (nanosAtTick(ticksAt(now) + 1) - now + 999999) / 1000000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 1, 55));
}

void LinuxHost::setLineCoding(bool useTelnet, bool useUtf8) {
    telnet = useTelnet && mode == Mode::caller;
    utf8 = useUtf8 && mode == Mode::caller;
}

std::int64_t LinuxHost::nanosAtTick(std::int32_t tick) const {
    return startNanos + (static_cast<std::int64_t>(tick) * nanosPerTickTimes91 + 90) / 91;
}

std::int64_t LinuxHost::hostDeadline(std::int64_t now) const {
    std::int64_t due = noDeadline;
    if (keys.waiting()) due = std::min(due, nanosAtTick(keys.waitDeadline()));
    if (config.idleTimeoutSeconds > 0)
        due = std::min(due, nanosAtTick(static_cast<std::int32_t>(lastKeyTick + idleLimitTicks() + 1)));
    if (view) {
        // The sysop bar's clock shows minutes: wake as the next one starts.
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        std::int64_t intoMinute = static_cast<std::int64_t>(wall.tv_sec % 60) * 1000000000LL + wall.tv_nsec;
        due = std::min<std::int64_t>(due, now + 60000000000LL - intoMinute);
    }
    return due;
}

bool LinuxHost::start(std::string& error) {
    if (!line.open(error)) return false;
    if (!signals.start()) {
        error = "cannot watch signals";
        return false;
    }
    if (mode == Mode::local) {
        view = std::make_unique<LocalView>(console().rows());
        std::string s = view->begin();
        line.write(s.data(), s.size());
        fitLocalView();
    } else {
        lineRows = lineTerminalRows();
    }
    noteKey();
    started = true;
    return true;
}

int LinuxHost::run(const std::function<int()>& entry) {
    setCurrentHost(this);
    int status = 0;
    inSession = true;
    try {
        status = entry();
        if (ending == End::none) ending = End::returned;
    } catch (const EditorExit&) {
        if (ending == End::none) ending = End::exitCalled;
        status = endStatus();
    }
    if (ending == End::hangUp) log(0, "The caller hung up; the message was not saved.");
    if (ending == End::idle) log(0, "No key for too long; the message was not saved.");
    if (ending == End::signal) {
        log(0, ("Ended by signal " + std::to_string(endSignal) + "; the message was not saved.").c_str());
        status = 128 + endSignal;
    }
    finish();
    return status;
}

void LinuxHost::finish() {
    if (finished || !started) return;
    finished = true;
    if (view && !line.gone()) {
        drawLocal();
        std::string s = view->end();
        line.write(s.data(), s.size());
    }
    if (telnet && !line.gone()) {
        std::string off = telnetFilter.releaseOptions();
        line.write(off.data(), off.size());
    }
    line.flush(-1);
    line.restore();
    // After a hang-up the kernel's SIGHUP for the lost terminal may still be
    // pending or on its way; it must not kill the process before the host
    // has cleaned up and exited with 0.
    takeSignals();
    if (ending == End::hangUp || hungUp) ::signal(SIGHUP, SIG_IGN);
    signals.stop();
}

void LinuxHost::takeSignals() {
    while (int s = signals.take()) {
        if (s == SIGWINCH) {
            windowChanged();
        } else if (s == SIGHUP) {
            hungUp = true;  // like the line's end: the keys sent before it come first
        } else if (ending == End::none) {
            ending = End::signal;
            endSignal = s;
        }
    }
}

bool LinuxHost::inputWaiting() const { return line.hasInput() || lineDataWaiting() || keys.ready(); }

// A hang-up ends the session only where the editor would sleep with no key
// left to read: what the caller sent before hanging up (the text and the
// Ctrl-Z that saves it, sent in one write) is carried out first. A SIGHUP
// may overtake the last bytes the BBS relayed: they are looked for once
// more.
void LinuxHost::checkEnd(bool sleeping) {
    if (ending == End::none && sleeping && (line.gone() || hungUp)) {
        line.readAvailable();
        if (!inputWaiting() && !keys.waiting()) ending = End::hangUp;
    }
    if (ending == End::none && config.idleTimeoutSeconds > 0 && tickCount() - lastKeyTick > idleLimitTicks())
        ending = End::idle;
    if (ending == End::none) return;
    line.discardOutput();
    exit();
}

// Every change of size takes this one way to the editor. Locally the
// sysop's terminal is the editor's screen: the console follows it. A
// caller's screen follows the caller's window (a telnet report, or the
// size of the caller's own terminal line), never the sysop's; the console
// grid is fitted to it.
void LinuxHost::windowChanged() {
    if (mode == Mode::local) {
        fitLocalView();
    } else {
        int rows = callerWindowRows();
        if (followWindow && rows > 0)
            values.screenLength = static_cast<std::uint16_t>(
                std::clamp(rows, HostValues::minScreenLength, HostValues::maxScreenLength));
        fitCallerConsole();
    }
    screenResized();
}

// A telnet line tells by report. On a terminal line a change of its size
// is the caller's window changed (an SSH session's); its size at start is
// not taken, since a BBS's pty often has a fixed size that says nothing of
// the caller's screen, and a SIGWINCH that leaves it as it was came from
// another terminal (the one the BBS runs in).
int LinuxHost::callerWindowRows() {
    if (telnet) return telnetFilter.windowRows();
    int rows = lineTerminalRows();
    if (rows == lineRows) return 0;
    lineRows = rows;
    return rows;
}

int LinuxHost::lineTerminalRows() const {
    winsize window{};
    if (::isatty(line.outFd()) == 1 && ::ioctl(line.outFd(), TIOCGWINSZ, &window) == 0) return window.ws_row;
    return 0;
}

void LinuxHost::fitCallerConsole() {
    if (mode != Mode::caller) return;
    int most = config.displayRowsSet ? config.displayRows : HostValues::maxScreenLength + 1;
    int rows = std::min(static_cast<int>(values.screenLength) + 1, most);
    if (rows != console().rows()) console().resize(std::max(rows, HostConfig::minDisplayRows));
}

int LinuxHost::askWindowRows(int timeoutMs) {
    if (!telnet || !started) return 0;
    std::string ask = telnetFilter.askWindowSize();
    line.write(ask.data(), ask.size());
    line.flush(-1);
    std::int64_t deadline = nanosNow() + static_cast<std::int64_t>(timeoutMs) * 1000000;
    for (;;) {
        line.readAvailable();
        filterArrived();
        std::int64_t left = (deadline - nanosNow()) / 1000000;
        // A caller who floods the line meanwhile is no reason to hold more.
        if (telnetFilter.windowRows() > 0 || line.gone() || left <= 0 || lineData.size() >= 4096) break;
        line.wait(static_cast<int>(left), -1);
    }
    line.flush(-1);  // the answers owed
    return telnetFilter.windowRows();
}

void LinuxHost::sendToLine(const char* bytes, std::size_t n) {
    if (mode != Mode::caller) return;
    if (utf8) {
        encoded.clear();
        codec.encode(bytes, n, encoded);
        bytes = encoded.data();
        n = encoded.size();
    }
    // A 255 is rare, a bare carriage return common: the screen's moves to
    // a row's start.
    if (telnet &&
        (std::memchr(bytes, TelnetFilter::IAC, n) != nullptr || std::memchr(bytes, '\r', n) != nullptr)) {
        escaped.clear();
        TelnetFilter::escapeText(bytes, n, escaped);
        bytes = escaped.data();
        n = escaped.size();
    }
    line.write(bytes, n);
}

void LinuxHost::sendToCaller(const char* bytes, std::size_t n) { sendToLine(bytes, n); }

void LinuxHost::sendRawChar(std::uint8_t c) {
    char b = static_cast<char>(c);
    sendToLine(&b, 1);
}

void LinuxHost::filterArrived() {
    if (!telnet || !line.hasInput()) return;
    if (lineDataHead == lineData.size()) {
        lineData.clear();
        lineDataHead = 0;
    }
    int rowsBefore = telnetFilter.windowRows();
    for (int b; (b = line.takeByte()) >= 0;) {
        char c = static_cast<char>(b);
        telnetFilter.input(&c, 1, lineData, replies);
    }
    if (!replies.empty()) line.write(replies.data(), replies.size());  // protocol: never escaped
    replies.clear();
    if (inSession && telnetFilter.windowRows() != rowsBefore) windowChanged();
}

int LinuxHost::nextLineByte() {
    if (!telnet) return line.takeByte();
    if (!lineDataWaiting()) filterArrived();
    if (!lineDataWaiting()) return -1;
    return static_cast<std::uint8_t>(lineData[lineDataHead++]);
}

int LinuxHost::nextCallerKey() {
    std::int32_t now = tickCount();
    for (int b; (b = nextLineByte()) >= 0;) {
        std::uint8_t key = static_cast<std::uint8_t>(b);
        if (utf8 && !codec.decode(key, now, key)) continue;
        // A NUL (as telnet sends after CR on a line without the protocol
        // taken out) reads as no key; skip it.
        if (key != 0) return key;
    }
    return 0;
}

int LinuxHost::nextLocalKey() {
    std::int32_t now = tickCount();
    for (;;) {
        TerminalKeys::KeyPress k;
        if (!keys.next(k)) {
            int b = line.takeByte();
            if (b < 0) {
                keys.poll(now);
                if (!keys.next(k)) return 0;
            } else {
                keys.feed(static_cast<std::uint8_t>(b), now);
                continue;
            }
        }
        noteKey();
        if (k.byte != 0) return k.byte;
        offerLocalKey(k.extended);  // a refused key is the host's: none is used
    }
}

int LinuxHost::getKey() {
    takeSignals();
    checkEnd(false);
    line.readAvailable();
    int key = 0;
    if (mode == Mode::local) {
        key = nextLocalKey();
        lastRemote = false;
    } else {
        key = nextCallerKey();
        if (key != 0) {
            lastRemote = true;
            noteKey();
        }
    }
    if (key == 0) line.flush(signals.fd());
    return key;
}

std::int64_t LinuxHost::idleLimitTicks() const {
    return static_cast<std::int64_t>(config.idleTimeoutSeconds) * 182 / 10;
}

std::int32_t LinuxHost::idleTimeout() {
    return config.idleTimeoutSeconds > 0 ? static_cast<std::int32_t>(idleLimitTicks()) : 0;
}

// checkEnd ends the session at the first tick past the limit.
std::int32_t LinuxHost::idleTicksLeft() {
    if (config.idleTimeoutSeconds <= 0) return -1;
    std::int64_t left = lastKeyTick + idleLimitTicks() + 1 - tickCount();
    return static_cast<std::int32_t>(std::max<std::int64_t>(left, 0));
}

// Before any sleep: what signals said, the end, the sysop's view, and the
// output sent. False when input already waits, or a resize taken here is
// the editor's to follow: no sleep then (the signal is read, so it would
// not wake the sleep).
bool LinuxHost::readyToSleep() {
    std::uint32_t resizesBefore = screenResizes();
    takeSignals();
    checkEnd(true);
    drawLocal();
    line.flush(signals.fd());
    return !inputWaiting() && screenResizes() == resizesBefore;
}

void LinuxHost::releaseTimeSlice() {
    if (!readyToSleep()) return;
    int ms = millisToNextTick();
    if (keys.waiting()) {
        // Wake when a lone Esc is due.
        std::int32_t left = keys.waitDeadline() - tickCount();
        if (left <= 0) return;
    }
    if (line.wait(ms, signals.fd())) takeSignals();
    checkEnd(true);
}

void LinuxHost::idleWait(std::int32_t ticks) {
    if (!readyToSleep() || ticks == 0) return;
    std::int64_t now = nanosNow();
    std::int64_t until = hostDeadline(now);
    if (ticks > 0) until = std::min(until, nanosAtTick(ticksAt(now) + ticks));
    int ms = -1;  // nothing due: sleep until input or a signal
    if (until != noDeadline)
        ms = static_cast<int>(
            std::clamp<std::int64_t>((until - now + 999999) / 1000000, 0, std::int64_t{24} * 3600 * 1000));
    if (line.wait(ms, signals.fd())) takeSignals();
    checkEnd(true);
}

std::string LinuxHost::statusBar() const {
    const HostValues& v = values;
    std::string emulation = (v.userFlags & (HostValues::flagAvatar | HostValues::flagAvatarPlus)) ? "Avatar"
                            : (v.userFlags & HostValues::flagAnsi)                                ? "ANSI"
                                                                                                  : "TTY";
    std::string speed = v.connectionSpeed > 0 ? std::to_string(v.connectionSpeed) : "local";
    char clock[16];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(clock, sizeof clock, "%H:%M", &tm);
    std::string left =
        " " + (v.userName.empty() ? std::string("(no name)") : v.userName) + "  " + speed + "  " + emulation;
    std::string bar = left.substr(0, 72);
    bar.resize(80 - 7, ' ');
    return bar + clock + "  ";
}

// The sysop's console is as tall as the terminal it is drawn on, within
// ROWS when the sysop set it (and the console's least rows), and the
// editor's screen a row less, for the sysop's bar, unless the command line
// fixed its length. A terminal smaller than the console shows the rows
// that fit and drops the sysop's bar rather than draw it over the
// editor's rows.
void LinuxHost::fitLocalView() {
    if (!view) return;
    winsize window{};
    if (::ioctl(line.outFd(), TIOCGWINSZ, &window) == 0 && window.ws_row > 0) terminalRows = window.ws_row;
    if (terminalRows > 0) {
        int most = config.displayRowsSet ? config.displayRows : HostConfig::maxDisplayRows;
        int rows = std::clamp(terminalRows, HostConfig::minDisplayRows, most);
        if (rows != console().rows()) console().resize(rows);
        if (followWindow) values.screenLength = static_cast<std::uint16_t>(rows - 1);
    }
    int rows = terminalRows > 0 ? std::min(terminalRows, console().rows()) : console().rows();
    view = std::make_unique<LocalView>(rows);
    const char clear[] = "\x1b[0m\x1b[2J";
    line.write(clear, sizeof clear - 1);
}

void LinuxHost::drawLocal() {
    if (!view || line.gone()) return;
    int editorRows = std::clamp<int>(values.screenLength, 1, console().rows() - 1);
    int shownRows = terminalRows > 0 ? std::min(terminalRows, console().rows()) : console().rows();
    int barRow = editorRows < shownRows ? editorRows : -1;
    std::string s = view->update(console(), barRow, statusBar());
    // The console does not sound: the sysop hears what the caller would.
    if (console().takeBell()) s += '\a';
    line.write(s.data(), s.size());
}

void LinuxHost::menuFunction(int function, const char* parameters) {
    if (function != 33 || mode != Mode::caller) return;
    FileReceiver::Request request;
    if (!FileReceiver::parseParameters(parameters, request)) return;
    FileReceiver receiver(config.receiveCommand);
    receiver.uploadWaitMs = config.receiveWaitSeconds * 1000;
    // The idle limit runs on while the receive waits.
    receiver.idleLimitMs = config.idleTimeoutSeconds * 1000;
    receiver.quietBeforeMs =
        static_cast<int>(static_cast<std::int64_t>(tickCount() - lastKeyTick) * 10000 / 182);
    receiver.inChild = [this] { signals.restoreInChild(); };
    // A signal that ends the session ends the receive too, at once.
    receiver.stopFd = signals.fd();
    receiver.stopRequested = [this] {
        takeSignals();
        if (hungUp && ending == End::none) ending = End::hangUp;
        return ending != End::none;
    };
    // On a raw telnet line the program gets the caller's bytes and the
    // caller the program's, the protocol taken out and put back; the
    // transfer is binary, so a CR is data there.
    if (telnet) {
        telnetFilter.setBinary(true);
        receiver.fromLine = [this](const std::string& raw, std::string& data, std::string& answers) {
            telnetFilter.input(raw.data(), raw.size(), data, answers);
        };
        receiver.toLine = [](const std::string& raw, std::string& out) {
            TelnetFilter::escape(raw.data(), raw.size(), out);
        };
    }
    line.flush(-1);
    bool ok = receiver.receive(request, line.inFd(), line.outFd());
    telnetFilter.setBinary(false);
    if (!ok) log(0, ("No file received: " + receiver.why()).c_str());
    if (receiver.failure() == FileReceiver::Failure::idle && ending == End::none) ending = End::idle;
    noteKey();
    checkEnd(true);
}

void LinuxHost::log(int, const char* text) {
    std::string one = text;
    for (char& c : one)
        if (static_cast<unsigned char>(c) < 32) c = ' ';  // one line, whatever the text holds
    // A FIFO without a reader in the log's place fails rather than blocks.
    int fd = config.logFile.empty() ? -1 : FileSystem::openForWriting(config.logFile, false);
    std::FILE* f = fd >= 0 ? FileSystem::attachStream(fd, "ab") : nullptr;
    if (f == nullptr) {
        // No log file named, or none that takes the line: the system log,
        // where a sysop looks first.
        systemLog(one);
        return;
    }
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    bool written =
        std::fprintf(f, "%s quorvex[%ld] %s\n", stamp, static_cast<long>(getpid()), one.c_str()) >= 0;
    // A full disk shows only when the line is flushed: then it goes where
    // a log that takes no line sends it.
    if (std::fclose(f) != 0 || !written) systemLog(one);
}

void LinuxHost::toSyslog(const std::string& line) {
    static bool opened = false;
    if (!opened) ::openlog("quorvex", LOG_PID, LOG_USER);
    opened = true;
    ::syslog(LOG_NOTICE, "%s", line.c_str());
}
