/*
 * Checks the defaults of HostConfig, then sets values line by line through parseLine and finally
 * loads whole files. A line is either taken, changing its one value or nothing, or refused with a
 * reason. Loading adds the file name and line number to that reason, so the sysop can find the
 * mistake.
 */
#include "host/linux/host_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(HostConfig, DefaultsServeTheLargestText) {
    HostConfig c;
    // (free - 60000) / 2 must reach 32767 characters.
    EXPECT_GE((static_cast<long>(c.freeMemory) - 60000) / 2, 32767);
    EXPECT_EQ(c.displayRows, 25);
    EXPECT_EQ(c.idleTimeoutSeconds, 0);
    EXPECT_TRUE(c.logFile.empty());
    ASSERT_FALSE(c.receiveCommand.empty());
    EXPECT_EQ(c.receiveCommand[0], "rz");
}

TEST(HostConfig, LinesSetTheirValues) {
    HostConfig c;
    std::string why;
    std::string lines[] = {
        "; a comment",
        "# another",
        "",
        "   ",
        "[HOST]",
        "SYSOP = Jane Doe",
        "logfile=/var/log/door.log",
        "FreeMemory = 80000",
        "RECEIVE =  rz   -b  -q ",
        "ROWS = 50",
        "IDLETIMEOUT = 300",
        "[MACROS]",
        "ALT-F1 = `Thanks for writing!",
        "ALT-F10 = plain text",
        "alt-f3 = " + std::string(70, 'x'),
    };
    for (const std::string& l : lines) EXPECT_TRUE(c.parseLine(l, why)) << l << ": " << why;
    EXPECT_EQ(c.sysopName, "Jane Doe");
    EXPECT_EQ(c.logFile, "/var/log/door.log");
    EXPECT_EQ(c.freeMemory, 80000u);
    EXPECT_EQ(c.receiveCommand, (std::vector<std::string>{"rz", "-b", "-q"}));
    EXPECT_EQ(c.displayRows, 50);
    EXPECT_EQ(c.idleTimeoutSeconds, 300);
    // ALT-F1 is kept at index 0 and ALT-F10 at index 9. The text of 70 characters is cut to 60
    // without an error.
    EXPECT_EQ(c.altFunctionMacros[0], "`Thanks for writing!");
    EXPECT_EQ(c.altFunctionMacros[9], "plain text");
    EXPECT_EQ(c.altFunctionMacros[2], std::string(60, 'x'));
    EXPECT_EQ(c.altFunctionMacros[1], "");
}

TEST(HostConfig, BadLinesAreRefused) {
    // A number must fill the whole value, so 25x is not read as 25. ALT-F0 and ALT-F11 lie just
    // outside the ten macros.
    const char* lines[] = {
        "COLOUR = red",     "SYSOP",     "FREEMEMORY = 1000", "FREEMEMORY = lots", "ROWS = 5", "ROWS = 25x",
        "IDLETIMEOUT = -1", "RECEIVE =", "ALT-F11 = x",       "ALT-F0 = x",
    };
    for (const char* l : lines) {
        HostConfig c;
        std::string why;
        EXPECT_FALSE(c.parseLine(l, why)) << l;
        EXPECT_FALSE(why.empty()) << l;
    }
}

// The sysop reads these, so the words are fixed.
TEST(HostConfig, OutOfRangeNumbersSayWhatTheNameTakes) {
    // The message gives the name in capitals however the line wrote it, and ends with the refused
    // value.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"RECEIVEWAIT = 0", "RECEIVEWAIT must be seconds from 1 to 3600: 0"},
        {"receivewait = 3601", "RECEIVEWAIT must be seconds from 1 to 3600: 3601"},
        {"ROWS = 5", "ROWS must be a number from 10 to 100: 5"},
        {"ROWS = 25x", "ROWS must be a number from 10 to 100: 25x"},
        {"IDLETIMEOUT = -1", "IDLETIMEOUT must be seconds from 0 to 86400: -1"},
    };
    for (const Case& c : cases) {
        HostConfig config;
        std::string why;
        EXPECT_FALSE(config.parseLine(c.line, why)) << c.line;
        EXPECT_EQ(why, c.error);
    }
}

TEST(HostConfig, LoadNamesTheFileAndLineOfAnError) {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("hostconfig_" + std::to_string(::getpid()) + ".ini");
    std::ofstream(p) << "SYSOP = A\nROWS = 30\nWHAT = 1\n";
    HostConfig c;
    EXPECT_FALSE(c.load(p.string()));
    EXPECT_NE(c.error().find(p.string() + ":3:"), std::string::npos) << c.error();
    // Replaces the first content. The CR before each line end must not become part of a value, or
    // the name would be A with a CR.
    std::ofstream(p) << "SYSOP = A\r\nROWS = 30\r\n";
    HostConfig d;
    EXPECT_TRUE(d.load(p.string())) << d.error();
    EXPECT_EQ(d.sysopName, "A");
    EXPECT_EQ(d.displayRows, 30);
    std::filesystem::remove(p);
    HostConfig e;
    EXPECT_FALSE(e.load(p.string()));
}

}  // namespace
