/*
 * Checks how command-line arguments become HostOptions and then the HostValues the editor reads.
 * The tests feed argument lists through a helper that keeps the success flag beside the options,
 * then look at the fields, the notes, the error text or the result of values(). Syntax is tested
 * on the fields. Precedence is tested through values(), which merges the options with an optional
 * DropFile, a HostConfig and the current directory. Tables of cases carry much of the work.
 */
#include "host/linux/host_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "host/linux/drop_file.h"
#include "host/linux/host_config.h"
#include "tests/host/language_name_cases.h"

namespace {

// Keeps the outcome beside the options because error() and notes are read from the same object,
// after a failure as well as after a success.
struct Parsed {
    bool ok;
    HostOptions options;
};

// Argument 0 is the program's name, so one is put in front: parse({"--local"}) hands over a count
// of 2. The array has no null pointer at its end, so the parser must stop at the count.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quorvex");
    Parsed p;
    p.ok = p.options.parse(static_cast<int>(args.size()), args.data());
    return p;
}

TEST(HostOptions, HostOptionsAreTakenAndTheRestIsTheEditors) {
    // Editor arguments stand between the host's own. -L, in.txt, -S and out must come through in
    // that order, while a separate value such as Ann Smith must not be left among them.
    // --speed=2400 covers a value joined with an equals sign.
    Parsed p = parse(
        {"--local",      "-L",           "in.txt",        "--user",   "Ann Smith",       "-S",
         "out",          "--speed=2400", "--emulation",   "ANSI",     "--screen-length", "30",
         "--system-dir", "/bbs/node1",   "--sysop",       "Sys Op",   "--language",      "Deutsch",
         "--drop",       "DOOR.SYS",     "--host-config", "host.ini", "--drafts",        "--mark-quotes"});
    ASSERT_TRUE(p.ok) << p.options.error();
    const HostOptions& o = p.options;
    EXPECT_EQ(o.editorArgs, (std::vector<std::string>{"-L", "in.txt", "-S", "out"}));
    EXPECT_EQ(o.line, HostOptions::Line::local);
    // The fallbacks here and below differ from the expected values, so an option that was never
    // stored fails the comparison instead of matching by accident.
    EXPECT_EQ(o.userName.value_or(""), "Ann Smith");
    EXPECT_EQ(o.sysopName.value_or(""), "Sys Op");
    EXPECT_EQ(o.language.value_or(""), "Deutsch");
    EXPECT_EQ(o.speed.value_or(-1), 2400);
    EXPECT_EQ(o.emulationFlags.value_or(0xFFFF), HostValues::flagAnsi);
    EXPECT_EQ(o.screenLength.value_or(0), 30);
    EXPECT_EQ(o.systemDir, "/bbs/node1");
    EXPECT_EQ(o.dropFile, "DOOR.SYS");
    EXPECT_EQ(o.hostConfig, "host.ini");
    EXPECT_EQ(o.action, HostOptions::Action::run);
    // With no drop file and a default HostConfig, a true here can only stem from the flag, as the
    // defaults checked below are false.
    EXPECT_TRUE(o.values(nullptr, HostConfig(), "/").keepDrafts);
    EXPECT_TRUE(o.values(nullptr, HostConfig(), "/").markQuotes);
    HostValues byDefault = parse({}).options.values(nullptr, HostConfig(), "/");
    EXPECT_FALSE(byDefault.keepDrafts) << "drafts are off by default";
    EXPECT_FALSE(byDefault.markQuotes) << "quotes are left as they come by default";
}

// The later of two line options wins: --local followed by --stdio ends as stdio. --help and
// --version change only the action, so parsing still succeeds and the line stays at its default.
TEST(HostOptions, LineAndActionChoices) {
    struct Case {
        std::vector<const char*> args;
        HostOptions::Line line;
        // -1 means that no descriptor was named.
        int socket;
        HostOptions::Action action;
    } cases[] = {
        {{}, HostOptions::Line::stdio, -1, HostOptions::Action::run},
        {{"--socket", "5"}, HostOptions::Line::socket, 5, HostOptions::Action::run},
        {{"--local", "--stdio"}, HostOptions::Line::stdio, -1, HostOptions::Action::run},
        {{"--help"}, HostOptions::Line::stdio, -1, HostOptions::Action::help},
        {{"--version", "-L", "x"}, HostOptions::Line::stdio, -1, HostOptions::Action::version},
        {{"--emulation", "avatar"}, HostOptions::Line::stdio, -1, HostOptions::Action::run},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.options.error();
        EXPECT_EQ(p.options.line, c.line);
        EXPECT_EQ(p.options.socketFd, c.socket);
        EXPECT_EQ(p.options.action, c.action);
    }
    // "none" is a choice of its own that stores 0. The fallback 0xFFFF tells it from an option
    // that was not given.
    EXPECT_EQ(parse({"--emulation", "none"}).options.emulationFlags.value_or(0xFFFF), 0);
    EXPECT_EQ(parse({"--emulation", "avatar"}).options.emulationFlags.value_or(0), HostValues::flagAvatar);
    // After a bare -- nothing is read as a host option: --user and x both go to the editor, and
    // the -- itself is dropped.
    EXPECT_EQ(parse({"--", "--user", "x"}).options.editorArgs, (std::vector<std::string>{"--user", "x"}));
    // lineGiven tells whether a line was asked for, not which one: --stdio names the default line
    // and still sets it.
    EXPECT_FALSE(parse({}).options.lineGiven);
    EXPECT_TRUE(parse({"--stdio"}).options.lineGiven);
    EXPECT_TRUE(parse({"--socket", "5"}).options.lineGiven);
}

// The two settings are independent of each other. Both utf-8 and UTF8 are accepted as names, and a
// repeated --charset takes the last value, so utf-8 followed by cp437 ends as false.
TEST(HostOptions, TheLinesProtocolAndCharacterSet) {
    struct Case {
        std::vector<const char*> args;
        bool telnet, utf8;
    } cases[] = {
        {{}, false, false},
        {{"--telnet"}, true, false},
        {{"--charset", "utf-8"}, false, true},
        {{"--charset=UTF8", "--telnet", "--socket", "4"}, true, true},
        {{"--charset", "utf-8", "--charset", "cp437"}, false, false},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.options.error();
        EXPECT_EQ(p.options.telnet, c.telnet);
        EXPECT_EQ(p.options.utf8, c.utf8);
    }
}

// What a BBS passes for the caller's rows is brought into the range the
// editor draws, never refused, and the log says so.
TEST(HostOptions, ScreenLengthsOutsideTheRangeAreBroughtIntoIt) {
    struct Case {
        const char* given;
        int used;
        // Set where the number had to be changed. The ends of the range, 3 and 255, pass without a
        // note.
        bool noted;
    } cases[] = {{"999", 255, true}, {"256", 255, true}, {"255", 255, false}, {"8", 8, false},
                 {"3", 3, false},    {"2", 3, true},     {"0", 3, true}};
    for (const Case& c : cases) {
        Parsed p = parse({"--screen-length", c.given});
        ASSERT_TRUE(p.ok) << c.given << ": " << p.options.error();
        EXPECT_EQ(p.options.screenLength, c.used) << c.given;
        // Asserted rather than expected, because notes[0] is read next and must exist.
        ASSERT_EQ(p.options.notes.size(), c.noted ? 1u : 0u) << c.given;
        if (c.noted) {
            // For 999 the note has to contain "999 taken as 255".
            EXPECT_NE(p.options.notes[0].find(std::string(c.given) + " taken as " + std::to_string(c.used)),
                      std::string::npos)
                << p.options.notes[0];
        }
    }
}

TEST(HostOptions, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        // Text the error must contain: the refused value where there is one, otherwise the
        // option's name. 24x must fail as a whole instead of being read as 24, and 99999999999,
        // too large for 32 bits, must not wrap round to some other speed.
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--user"}, "--user"},
        {{"--socket"}, "--socket"},
        {{"--socket", "x"}, "x"},
        {{"--socket", "-1"}, "-1"},
        {{"--speed", "fast"}, "fast"},
        {{"--speed", "-5"}, "-5"},
        {{"--speed", "99999999999"}, "99999999999"},
        {{"--screen-length", "-1"}, "-1"},
        {{"--screen-length", "24x"}, "24x"},
        {{"--emulation", "vt100"}, "vt100"},
        {{"--rubout", "left"}, "left"},
        {{"--rubout"}, "--rubout"},
        {{"--drop", ""}, "--drop"},
        {{"--local=yes"}, "--local"},
        {{"--drafts=on"}, "--drafts"},
        {{"--mark-quotes=yes"}, "--mark-quotes"},
        {{"--system-dir"}, "--system-dir"},
        {{"--charset", "latin1"}, "latin1"},
        {{"--charset"}, "--charset"},
        {{"--telnet=yes"}, "--telnet"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.mentions;
        EXPECT_NE(p.options.error().find(c.mentions), std::string::npos) << p.options.error();
        // The program prints a refusal as a single line, so the message may not bring a newline of
        // its own.
        EXPECT_EQ(p.options.error().find('\n'), std::string::npos);
    }
}

// The sysop's name shows the full order: Boss when --sysop is given, else Drop Sysop when there is
// a drop file, else Config Sysop from the configuration. Where none of them has a value, the
// built-in defaults show, such as 24 rows and speed 38400.
TEST(HostOptions, ValuesComeFromOptionsThenDropFileThenDefaults) {
    DropFile drop;
    drop.userName = "Drop User";
    drop.sysopName = "Drop Sysop";
    drop.screenLength = 40;
    drop.emulationFlags = HostValues::flagAvatar;
    drop.speed = 115200;
    HostConfig config;
    config.sysopName = "Config Sysop";
    config.altFunctionMacros[2] = "`hello";

    struct Case {
        const char* what;
        std::vector<const char*> args;
        // Null when the case has no drop file.
        const DropFile* drop;
        // Becomes the system path when --system-dir is absent. The result ends in one slash:
        // /home/bbs turns into /home/bbs/, while /x/ stays as it is.
        const char* currentDir;
        // What the values come out as.
        const char *systemPath, *userName, *sysopName;
        int screenLength;
        std::uint16_t userFlags;
        std::int32_t speed;
        HostValues::Rubout rubout;
    } cases[] = {
        {"defaults",
         {},
         nullptr,
         "/home/bbs",
         "/home/bbs/",
         "",
         "Config Sysop",
         24,
         0,
         38400,
         HostValues::Rubout::ask},
        {"drop file",
         {},
         &drop,
         "/x/",
         "/x/",
         "Drop User",
         "Drop Sysop",
         40,
         HostValues::flagAvatar,
         115200,
         HostValues::Rubout::ask},
        {"explicit options win",
         {"--user", "Me", "--sysop", "Boss", "--screen-length", "20", "--emulation", "ansi", "--speed",
          "9600", "--system-dir", "/bbs", "--rubout", "Backspace"},
         &drop,
         "/x/",
         "/bbs/",
         "Me",
         "Boss",
         20,
         HostValues::flagAnsi,
         9600,
         HostValues::Rubout::backspace},
        {"rubout delete",
         {"--rubout=delete"},
         nullptr,
         "/",
         "/",
         "",
         "Config Sysop",
         24,
         0,
         38400,
         HostValues::Rubout::deleteChar},
        // A local login is speed 0 whatever the drop file says; --speed still wins.
        {"local",
         {"--local"},
         &drop,
         "/",
         "/",
         "Drop User",
         "Drop Sysop",
         40,
         HostValues::flagAvatar,
         0,
         HostValues::Rubout::ask},
        {"local with speed",
         {"--local", "--speed", "300"},
         &drop,
         "/",
         "/",
         "Drop User",
         "Drop Sysop",
         40,
         HostValues::flagAvatar,
         300,
         HostValues::Rubout::ask},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << c.what << ": " << p.options.error();
        HostValues v = p.options.values(c.drop, config, c.currentDir);
        EXPECT_EQ(v.systemPath, c.systemPath) << c.what;
        EXPECT_EQ(v.userName, c.userName) << c.what;
        EXPECT_EQ(v.sysopName, c.sysopName) << c.what;
        EXPECT_EQ(v.screenLength, c.screenLength) << c.what;
        EXPECT_EQ(v.userFlags, c.userFlags) << c.what;
        EXPECT_EQ(v.connectionSpeed, c.speed) << c.what;
        EXPECT_EQ(v.rubout, c.rubout) << c.what;
    }

    // With no option and no drop file the language falls back to English, and the macro from the
    // configuration arrives at the same index.
    HostValues none = parse({}).options.values(nullptr, config, "/home/bbs");
    EXPECT_EQ(none.userLanguage, "English");
    EXPECT_EQ(none.altFunctionMacros[2], "`hello");
}

TEST(HostOptions, EveryOptionInTheHelpIsOneTheHostTakes) {
    // Each help row "  --name [VALUE]  text" must parse as written, a VALUE
    // being needed exactly when the row shows one.
    std::istringstream help(HostOptions::usage());
    std::string row;
    int options = 0;
    while (std::getline(help, row)) {
        EXPECT_LE(row.size(), 79u) << row;
        // With a start of 0, rfind can match only at the beginning of the row, so rows that do not
        // open with an option are passed over.
        if (row.rfind("  --", 0) != 0) continue;
        std::istringstream words(row);
        std::string name, value;
        words >> name >> value;
        // The name begins at column 2, so 2 + name.size() is the place just after it. Two spaces
        // there mean that the description follows and the option is a flag; a single space means a
        // value. In a row such as "  --speed N  text" the place is 9, where a space and an N
        // stand.
        bool takesValue = row.compare(2 + name.size(), 2, "  ") != 0;
        ++options;
        if (takesValue) {
            // N and FD stand for numbers, and 3 is one that the screen length accepts unchanged
            // too. Any other value is cut at its first bar, so a|b gives a; without a bar, find
            // returns npos and the whole word is used.
            std::string sample = value == "N" || value == "FD" ? "3" : value.substr(0, value.find('|'));
            EXPECT_TRUE(parse({name.c_str(), sample.c_str()}).ok) << row;
            EXPECT_FALSE(parse({name.c_str()}).ok) << row << ": the value is needed";
        } else {
            EXPECT_TRUE(parse({name.c_str()}).ok) << row;
            // Only the joined form can give a flag a value, since a separate word after a flag is
            // not taken as its value.
            EXPECT_FALSE(parse({(name + "=x").c_str()}).ok) << row << ": a flag takes no value";
        }
    }
    // Without this, a help text in which no row matched would pass with nothing tested.
    EXPECT_GT(options, 0) << HostOptions::usage();
    EXPECT_NE(HostOptions::usage().find("-L file"), std::string::npos) << "the editor's options are shown";
}

// An unsafe name shows up in values() as an empty language, not as the English that an absent
// option gives.
TEST(HostOptions, LanguageThatCouldLeaveTheProgramDirectoryIsNotUsed) {
    HostConfig config;
    for (const auto& c : languagenames::cases) {
        HostValues v = parse({"--language", c.name}).options.values(nullptr, config, "/");
        EXPECT_EQ(v.userLanguage, c.safe ? std::string(c.name) : std::string()) << c.name;
    }
}

}  // namespace
