#include "host/linux/linux_host.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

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
    std::int64_t next = (static_cast<std::int64_t>(ticksAt(now)) + 1) * nanosPerTickTimes91 / 91 + startNanos;
    std::int64_t ms = (next - now + 999999) / 1000000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 1, 55));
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
    }
    noteKey();
    started = true;
    return true;
}

int LinuxHost::run(const std::function<int()>& entry) {
    setCurrentHost(this);
    int status = 0;
    try {
        status = entry();
        if (ending == End::none) ending = End::returned;
    } catch (const EditorExit&) {
        if (ending == End::none) ending = End::exitCalled;
    }
    if (ending == End::hangUp) log(0, "The caller hung up; the message was not saved.");
    if (ending == End::idle) log(0, "No key for too long; the message was not saved.");
    if (ending == End::signal) {
        log(0, ("Ended by signal " + std::to_string(endSignal) + "; the message was not saved.").c_str());
        status = 128 + endSignal;
    }
    if (ending == End::hangUp || ending == End::idle) status = 0;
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
    line.flush(-1);
    line.restore();
    // After a hang-up the kernel's SIGHUP for the lost terminal may still be
    // pending or on its way; it must not kill the process before the host
    // has cleaned up and exited with 0.
    takeSignals();
    if (ending == End::hangUp) ::signal(SIGHUP, SIG_IGN);
    signals.stop();
}

void LinuxHost::takeSignals() {
    while (int s = signals.take()) {
        if (s == SIGWINCH) {
            if (view) view->invalidate();
        } else if (ending == End::none) {
            ending = s == SIGHUP ? End::hangUp : End::signal;
            endSignal = s;
        }
    }
}

void LinuxHost::checkEnd() {
    if (ending == End::none && line.gone()) ending = End::hangUp;
    if (ending == End::none && config.idleTimeoutSeconds > 0 &&
        tickCount() - lastKeyTick > static_cast<std::int64_t>(config.idleTimeoutSeconds) * 182 / 10)
        ending = End::idle;
    if (ending == End::none) return;
    line.discardOutput();
    exit();
}

void LinuxHost::sendToCaller(const char* bytes, std::size_t n) {
    if (mode == Mode::caller) line.write(bytes, n);
}

void LinuxHost::sendRawChar(std::uint8_t c) {
    char b = static_cast<char>(c);
    if (mode == Mode::caller) line.write(&b, 1);
}

int LinuxHost::nextLocalKey() {
    std::int32_t now = tickCount();
    for (;;) {
        TerminalKeys::Key k;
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
    checkEnd();
    line.readAvailable();
    int key = 0;
    if (mode == Mode::local) {
        key = nextLocalKey();
        lastRemote = false;
    } else {
        // A NUL (as telnet sends after CR) reads as no key; skip it.
        for (int b; key == 0 && (b = line.takeByte()) >= 0;) key = b;
        if (key != 0) {
            lastRemote = true;
            noteKey();
        }
    }
    if (key == 0) line.flush(signals.fd());
    return key;
}

void LinuxHost::releaseTimeSlice() {
    takeSignals();
    checkEnd();
    drawLocal();
    line.flush(signals.fd());
    if (line.hasInput() || keys.ready()) return;
    int ms = millisToNextTick();
    if (keys.waiting()) {
        // Wake when a lone Esc is due.
        std::int32_t left = keys.waitDeadline() - tickCount();
        if (left <= 0) return;
    }
    if (line.wait(ms, signals.fd())) takeSignals();
    checkEnd();
}

std::string LinuxHost::statusBar() const {
    const HostValues& v = values;
    std::string emulation = (v.userFlags & (HostValues::flagAvatar | HostValues::flagAvatarPlus)) ? "Avatar"
                            : (v.userFlags & HostValues::flagAnsi)                               ? "ANSI"
                                                                                                : "TTY";
    std::string speed = v.connectionSpeed > 0 ? std::to_string(v.connectionSpeed) : "local";
    char clock[16];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(clock, sizeof clock, "%H:%M", &tm);
    std::string left = " " + (v.userName.empty() ? std::string("(no name)") : v.userName) + "  " + speed +
                       "  " + emulation;
    std::string bar = left.substr(0, 72);
    bar.resize(80 - 7, ' ');
    return bar + clock + "  ";
}

void LinuxHost::drawLocal() {
    if (!view || line.gone()) return;
    int editorRows = std::clamp<int>(values.screenLength, 1, console().rows() - 1);
    std::string s = view->update(console(), editorRows, statusBar());
    line.write(s.data(), s.size());
}

void LinuxHost::menuFunction(int function, const char* parameters) {
    if (function != 33 || mode != Mode::caller) return;
    FileReceiver::Request request;
    if (!FileReceiver::parseParameters(parameters, request)) return;
    FileReceiver receiver(config.receiveCommand);
    receiver.inChild = [this] { signals.restoreInChild(); };
    line.flush(-1);
    // A cooked terminal would echo the sender's first bytes back to it
    // before the receive program sets its own mode.
    line.lend();
    bool ok = receiver.receive(request, line.inFd(), line.outFd());
    line.takeBack();
    if (!ok) log(0, ("No file received: " + receiver.why()).c_str());
    noteKey();
}

void LinuxHost::log(int, const char* text) {
    if (config.logFile.empty()) return;
    std::FILE* f = std::fopen(config.logFile.c_str(), "ab");
    if (f == nullptr) return;
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string one = text;
    for (char& c : one)
        if (static_cast<unsigned char>(c) < 32) c = ' ';  // one line, whatever the text holds
    std::fprintf(f, "%s quorvex[%ld] %s\n", stamp, static_cast<long>(getpid()), one.c_str());
    std::fclose(f);
}
