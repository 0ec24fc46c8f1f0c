#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The telnet protocol on a caller's line that a BBS hands over raw. Coming
// in, commands, option negotiation and sub-negotiation are taken out and
// only the caller's typing is left: IAC IAC is the byte 255, CR NUL and
// CR LF are one CR. An option the editor does not want is refused once
// (so two sides never loop); ECHO, SGA and BINARY are left as the BBS set
// them; the window size (NAWS) is kept. Going out, 255 is doubled. Pure:
// the caller moves the bytes.
class TelnetFilter {
public:
    static constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
    static constexpr std::uint8_t optBinary = 0, optEcho = 1, optSga = 3, optNaws = 31;
    static constexpr std::size_t maxSubnegotiation = 64;  // longer ones are consumed, not kept

    // Takes bytes from the line; the caller's data is appended to data,
    // the answers owed to the other side to replies.
    void input(const char* bytes, std::size_t n, std::string& data, std::string& replies);
    // Asks the caller's side for its window size (IAC DO NAWS).
    std::string askWindowSize();
    // Switches off what the editor switched on (IAC DONT NAWS once asked),
    // so that the BBS gets the line back as it handed it over: a window
    // report after the editor would reach its menu as typed keys.
    std::string releaseOptions();
    // The window as NAWS last reported it; 0 when never.
    int windowRows() const { return rows; }
    int windowColumns() const { return columns; }

    // While on, a CR is data like any other byte (a file transfer in the
    // telnet binary mode): only IAC and what follows it is taken out.
    void setBinary(bool on) {
        binary = on;
        afterCr = false;
    }

    // Appends bytes for the line with every 255 doubled.
    static void escape(const char* bytes, std::size_t n, std::string& out);
    // The same for the screen's text, where a carriage return that no line
    // feed follows goes out as CR NUL, the bare return of a telnet line
    // that is not in binary mode (and a NUL that any terminal ignores).
    static void escapeText(const char* bytes, std::size_t n, std::string& out);

private:
    enum class State : std::uint8_t { data, command, option, sub, subCommand };

    void dataByte(std::uint8_t c, std::string& data);
    void commandByte(std::uint8_t c);
    void negotiate(std::uint8_t option, std::string& replies);
    void subByte(std::uint8_t c);
    void subEnd();
    static bool leftToTheBbs(std::uint8_t option);

    State state = State::data;
    std::uint8_t verb = 0;  // WILL, WONT, DO or DONT waiting for its option
    bool afterCr = false;   // a NUL or LF after CR is part of the Enter
    bool binary = false;
    bool refused[2][256] = {};  // [0] DO answered with WONT, [1] WILL answered with DONT
    bool nawsAsked = false;
    std::uint8_t sub[maxSubnegotiation] = {};
    std::size_t subLength = 0;
    int rows = 0, columns = 0;
};
