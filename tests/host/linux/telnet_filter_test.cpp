/*
 * Checks a telnet layer that separates what a caller types from the protocol mixed into it, and
 * that prepares outgoing bytes for the same line. Input is fed read by read; the filter appends
 * plain data to one string and the answers owed to the client to another. State carries over from
 * read to read, which covers sequences cut anywhere, the window size, the options already answered
 * and the binary mode. The escape functions are static and keep no state between calls.
 */
#include "host/linux/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char IAC = '\xFF', DONT = '\xFE', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA',
               SE = '\xF0';

// Built from a list because the sequences hold zero bytes, at which a string made from a plain
// literal would end.
std::string bytes(std::initializer_list<char> b) { return std::string(b); }

struct Filtered {
    std::string data, replies;
};

// Feeds each read in turn to one filter.
Filtered feed(TelnetFilter& f, const std::vector<std::string>& reads) {
    // One result gathers all the reads, so a case split over several reads is compared in the same
    // way as an unsplit one.
    Filtered r;
    for (const std::string& s : reads) f.input(s.data(), s.size(), r.data, r.replies);
    return r;
}

TEST(TelnetFilter, InputStreamsLeaveOnlyTheTyping) {
    // Option 31 carries the width and then the height, two bytes each with the high byte first: 0
    // 80 0 40 is 80 columns by 40 rows.
    const std::string naws = bytes({IAC, SB, 31, 0, 80, 0, 40, IAC, SE});
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::string data;
        std::string replies;
    } cases[] = {
        {"a client's opening, then typing",
         {bytes({IAC, WILL, 24, IAC, WILL, 31, IAC, DO, 1, IAC, DO, 3}) + "hi"},
         "hi",
         bytes({IAC, DONT, 24, IAC, DO, 31})},
        {"negotiation mid-typing is never typed (DO ECHO's 1 is no Ctrl-A)",
         {"ab" + bytes({IAC, DO, 1}) + "c" + bytes({IAC, DO, 24}) + "d"},
         "abcd",
         bytes({IAC, WONT, 24})},
        {"NAWS is consumed whole", {"x" + naws + "y"}, "xy", ""},
        {"a resize in the middle of a word", {"wo" + naws + naws + "rd"}, "word", ""},
        {"IAC IAC is one 255",
         {bytes({'a', IAC, IAC, 'b'})},
         "a\xFF"
         "b",
         ""},
        {"CR NUL is one Enter", {bytes({'a', '\r', 0, 'b'})}, "a\rb", ""},
        {"CR LF is one Enter", {"a\r\nb"}, "a\rb", ""},
        {"a lone LF stays", {"a\nb"}, "a\nb", ""},
        {"CR CR NUL is two Enters", {bytes({'\r', '\r', 0})}, "\r\r", ""},
        {"CR NUL split across reads", {"a\r", bytes({0}), "b"}, "a\rb", ""},
        {"a negotiation split after IAC", {bytes({'a', IAC}), bytes({DO, 1, 'b'})}, "ab", ""},
        {"a negotiation split before the option",
         {bytes({IAC, WILL}), bytes({24}) + "z"},
         "z",
         bytes({IAC, DONT, 24})},
        {"NAWS split inside and before SE",
         {bytes({IAC, SB, 31, 0}), bytes({80, 0, 30, IAC}), bytes({SE, 'q'})},
         "q",
         ""},
        {"IAC IAC split across reads", {bytes({IAC}), bytes({IAC})}, "\xFF", ""},
        {"simple commands (NOP, AYT, GA) are dropped",
         {bytes({'a', IAC, '\xF1', IAC, '\xF6', IAC, '\xF9', 'b'})},
         "ab",
         ""},
        {"each unwanted option is refused once",
         {bytes({IAC, DO, 24, IAC, DO, 24, IAC, WILL, 5, IAC, WILL, 5})},
         "",
         bytes({IAC, WONT, 24, IAC, DONT, 5})},
        {"ECHO, SGA and BINARY stay as the BBS set them",
         {bytes({IAC, DO, 1, IAC, DONT, 1, IAC, WILL, 3, IAC, DO, 0, IAC, WILL, 0})},
         "",
         ""},
        {"WONT and DONT are never answered", {bytes({IAC, WONT, 24, IAC, DONT, 24})}, "", ""},
        {"IAC IAC inside a sub-negotiation does not end it",
         {bytes({IAC, SB, 24, IAC, IAC, 'x', IAC, SE}) + "k"},
         "k",
         ""},
    };
    for (const Case& c : cases) {
        // A new filter for each case, since refused options and half-read sequences would
        // otherwise leak into the next one.
        TelnetFilter f;
        Filtered r = feed(f, c.reads);
        EXPECT_EQ(r.data, c.data) << c.name;
        EXPECT_EQ(r.replies, c.replies) << c.name;
    }
}

TEST(TelnetFilter, NawsGivesTheWindowAndTheLatestWins) {
    TelnetFilter f;
    EXPECT_EQ(f.windowRows(), 0);
    feed(f, {bytes({IAC, SB, 31, 0, 80, 0, 40, IAC, SE})});
    EXPECT_EQ(f.windowColumns(), 80);
    EXPECT_EQ(f.windowRows(), 40);
    // A height of 255 arrives doubled; a zero (unknown) keeps what was known.
    feed(f, {bytes({IAC, SB, 31, 1, 4, 0, IAC, IAC, IAC, SE}), bytes({IAC, SB, 31, 0, 0, 0, 0, IAC, SE})});
    // The width is 1 * 256 + 4 = 260. The second report has zeros for both sizes and changes
    // neither.
    EXPECT_EQ(f.windowColumns(), 260);
    EXPECT_EQ(f.windowRows(), 255);
}

TEST(TelnetFilter, AnOverlongSubNegotiationIsConsumedWhole) {
    TelnetFilter f;
    // The body is far longer than a window report needs. Whatever the filter keeps of it, it has
    // to go on discarding up to IAC SE, or the rest of the X run would show up as typing.
    std::string terminalType = bytes({IAC, SB, 24, 0}) + std::string(1000, 'X') + bytes({IAC, SE});
    Filtered r = feed(f, {terminalType + "after"});
    EXPECT_EQ(r.data, "after");
    EXPECT_EQ(f.windowRows(), 0);
}

TEST(TelnetFilter, AskingForTheWindowSizeMakesTheClientsWillAnAnswer) {
    TelnetFilter f;
    // The filter remembers that it asked. An unasked WILL 31 gets a DO 31 in the table above,
    // while here the same WILL is taken as the reply and gets none.
    EXPECT_EQ(f.askWindowSize(), bytes({IAC, DO, 31}));
    Filtered r = feed(f, {bytes({IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 50, IAC, SE})});
    EXPECT_EQ(r.replies, "");  // no DO for a DO: no loop
    EXPECT_EQ(f.windowRows(), 50);
    // At the end the line goes back as it came: window reports off, once.
    EXPECT_EQ(f.releaseOptions(), bytes({IAC, DONT, 31}));
    EXPECT_EQ(f.releaseOptions(), "");
}

TEST(TelnetFilter, NothingToSwitchOffWhenNothingWasAsked) {
    TelnetFilter f;
    feed(f, {bytes({IAC, WILL, 24, IAC, DO, 1})});
    // The WILL 24 was refused and the DO 1 left alone, so window reports were never turned on and
    // there is nothing to undo.
    EXPECT_EQ(f.releaseOptions(), "");
}

// A file transfer: CR NUL and CR LF are bytes of the file, IAC still is
// the protocol; a CR split from its LF by the switch is not folded either.
TEST(TelnetFilter, BinaryTransferKeepsEveryByteButTheProtocol) {
    TelnetFilter f;
    // Ends on a return, so the filter is still ready to swallow a following LF or NUL when the
    // mode changes. The switch has to drop that, or the first byte of the file, a line feed, would
    // be lost.
    feed(f, {"x\r"});
    f.setBinary(true);
    // The explicit length of 6 keeps the zero byte and what follows it.
    Filtered r = feed(f, {std::string("\n\r\0a\r\n", 6),
                          bytes({IAC, IAC, 'b', IAC, static_cast<char>(241), IAC, WILL, 5})});
    // Six bytes pass unchanged, IAC IAC becomes one 0xFF and the b follows, 8 in all. The command
    // 241 is dropped, and WILL 5 is still refused in binary mode.
    EXPECT_EQ(r.data, std::string("\n\r\0a\r\n\xFF"
                                  "b",
                                  8));
    EXPECT_EQ(r.replies, bytes({IAC, DONT, 5}));
    f.setBinary(false);
    // Back in text mode, CR LF folds into one return again.
    EXPECT_EQ(feed(f, {"y\r\nz"}).data, "y\rz");
}

TEST(TelnetFilter, OutputDoublesEvery255) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xFF", "\xFF\xFF"},
        {"a\xFF\xFF"
         "b",
         "a\xFF\xFF\xFF\xFF"
         "b"},
        {std::string("\0\xFE\xFF", 3), std::string("\0\xFE\xFF\xFF", 4)},
    };
    for (const Case& c : cases) {
        std::string out;
        // A 255 in the data would read as IAC at the other end, so it goes out twice; the other
        // bytes, zero included, pass as they are. The three bytes 00 FE FF become four.
        TelnetFilter::escape(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(TelnetFilter, ScreenTextSendsABareReturnAsCrNul) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\r\x1b[K", std::string("\r\0\x1b[K", 5)}, {"\r\n", "\r\n"},  // a new line stays as it is
        {"ab\r", std::string("ab\r\0", 4)},                            // the write's last byte
        {"\r\r\n", std::string("\r\0\r\n", 4)},                        // only the return a line feed follows
        {"\xFF\r", std::string("\xFF\xFF\r\0", 4)},
    };
    for (const Case& c : cases) {
        std::string out;
        // A return that ends the write gets its NUL at once, without waiting to see whether a line
        // feed comes in the next write. In CR CR LF the first return is bare and gets a NUL, while
        // the second belongs to the line feed.
        TelnetFilter::escapeText(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out);
    }
    std::string binary;
    TelnetFilter::escape("\r", 1, binary);
    EXPECT_EQ(binary, "\r") << "a transfer's bytes keep their returns";
}

}  // namespace
