/*
 * A state machine that runs over the caller's bytes one at a time, sorting them into typed data
 * and telnet protocol. input dispatches on the state, which lasts between calls, so a command may
 * be split across reads at any byte. Answers to the other side are only appended to replies; the
 * caller of input must send them. askWindowSize and releaseOptions share nawsAsked with the
 * negotiation, which is how an answer to our own request is told from an unprompted offer.
 */
#include "host/linux/telnet_filter.h"

bool TelnetFilter::leftToTheBbs(std::uint8_t option) {
    return option == optEcho || option == optSga || option == optBinary;
}

void TelnetFilter::input(const char* bytes, std::size_t n, std::string& data, std::string& replies) {
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        switch (state) {
        case State::data: dataByte(c, data); break;
        case State::command:
            if (c == IAC) {
                state = State::data;
                afterCr = false;
                data.push_back(static_cast<char>(IAC));
            } else {
                commandByte(c);
            }
            break;
        case State::option:
            state = State::data;
            negotiate(c, replies);
            break;
        case State::sub: subByte(c); break;
        case State::subCommand:
            if (c == IAC) {  // IAC IAC: a 255 inside the sub-negotiation
                state = State::sub;
                if (subLength < maxSubnegotiation) sub[subLength++] = IAC;
            } else {
                // subEnd comes first because it sets the state back to data; commandByte may then
                // move it on to the command that cut in.
                subEnd();  // SE, or a command that cuts the sub-negotiation short
                if (c != SE) commandByte(c);
            }
            break;
        }
    }
}

void TelnetFilter::dataByte(std::uint8_t c, std::string& data) {
    if (c == IAC) {
        state = State::command;
        return;
    }
    if (binary) {
        data.push_back(static_cast<char>(c));
        return;
    }
    // CR LF LF gives CR and one LF: the first LF belongs to the Enter and clears afterCr. An IAC
    // returns above without touching afterCr, so a command between CR and LF does not split the
    // Enter.
    bool enterTail = afterCr && (c == 0 || c == '\n');
    afterCr = c == '\r';
    if (!enterTail) data.push_back(static_cast<char>(c));
}

void TelnetFilter::commandByte(std::uint8_t c) {
    state = State::data;
    // Only 251 to 254 (WILL, WONT, DO, DONT) get here, as both callers deal with 255 themselves.
    if (c >= WILL) {
        verb = c;
        state = State::option;
    } else if (c == SB) {
        subLength = 0;
        state = State::sub;
    }
    // Every other command (NOP, AYT, GA, a stray SE, ...) asks nothing of a
    // door and is dropped.
}

void TelnetFilter::negotiate(std::uint8_t option, std::string& replies) {
    // WONT and DONT need no answer, since nothing refused here was ever switched on.
    if (verb == WONT || verb == DONT || leftToTheBbs(option)) return;
    bool theyWill = verb == WILL;
    if (theyWill && option == optNaws) {
        // Answering this WILL with another DO could set the two sides replying to each other
        // without end.
        if (nawsAsked) return;  // the answer to our own DO
        nawsAsked = true;
        replies += std::string{char(IAC), char(DO), char(optNaws)};
        return;
    }
    bool& done = refused[theyWill ? 1 : 0][option];
    if (done) return;
    done = true;
    replies += std::string{char(IAC), char(theyWill ? DONT : WONT), char(option)};
}

void TelnetFilter::subByte(std::uint8_t c) {
    if (c == IAC) {
        state = State::subCommand;
        return;
    }
    if (subLength < maxSubnegotiation) sub[subLength++] = c;
}

void TelnetFilter::subEnd() {
    state = State::data;
    // An 80 by 24 window arrives as 31, 0, 80, 0, 24, high bytes first. A zero size leaves the
    // last known value in place.
    if (subLength < 5 || sub[0] != optNaws) return;
    int width = sub[1] << 8 | sub[2];
    int height = sub[3] << 8 | sub[4];
    if (width > 0) columns = width;
    if (height > 0) rows = height;
}

std::string TelnetFilter::askWindowSize() {
    nawsAsked = true;
    return std::string{char(IAC), char(DO), char(optNaws)};
}

std::string TelnetFilter::releaseOptions() {
    if (!nawsAsked) return {};
    nawsAsked = false;
    return std::string{char(IAC), char(DONT), char(optNaws)};
}

void TelnetFilter::escapeText(const char* bytes, std::size_t n, std::string& out) {
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(bytes[i]);
        if (static_cast<std::uint8_t>(bytes[i]) == IAC) out.push_back(bytes[i]);
        // The look-ahead ends with this block, so a CR LF pair must come in one call to go out
        // without a NUL between.
        if (bytes[i] == '\r' && (i + 1 == n || bytes[i + 1] != '\n')) out.push_back('\0');
    }
}

void TelnetFilter::escape(const char* bytes, std::size_t n, std::string& out) {
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(bytes[i]);
        if (static_cast<std::uint8_t>(bytes[i]) == IAC) out.push_back(bytes[i]);
    }
}
