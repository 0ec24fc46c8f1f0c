#include "host/linux/host_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/linux/drop_file.h"
#include "host/linux/host_config.h"

namespace {

struct Parsed {
    bool ok;
    HostOptions options;
};

Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quorvex");
    Parsed p;
    p.ok = p.options.parse(static_cast<int>(args.size()), args.data());
    return p;
}

TEST(HostOptions, HostOptionsAreTakenAndTheRestIsTheEditors) {
    Parsed p = parse({"--local", "-L", "in.txt", "--user", "Ann Smith", "-S", "out", "--speed=2400",
                      "--emulation", "ANSI", "--screen-length", "30", "--system-dir", "/bbs/node1",
                      "--sysop", "Sys Op", "--language", "Deutsch", "--drop", "DOOR.SYS",
                      "--host-config", "host.ini", "--drafts"});
    ASSERT_TRUE(p.ok) << p.options.error();
    const HostOptions& o = p.options;
    EXPECT_EQ(o.editorArgs, (std::vector<std::string>{"-L", "in.txt", "-S", "out"}));
    EXPECT_EQ(o.line, HostOptions::Line::local);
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
    EXPECT_TRUE(o.values(nullptr, HostConfig(), "/").keepDrafts);
    EXPECT_FALSE(parse({}).options.values(nullptr, HostConfig(), "/").keepDrafts) << "drafts are off by default";
}

TEST(HostOptions, LineAndActionChoices) {
    struct Case {
        std::vector<const char*> args;
        HostOptions::Line line;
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
    EXPECT_EQ(parse({"--emulation", "none"}).options.emulationFlags.value_or(0xFFFF), 0);
    EXPECT_EQ(parse({"--emulation", "avatar"}).options.emulationFlags.value_or(0), HostValues::flagAvatar);
    EXPECT_EQ(parse({"--", "--user", "x"}).options.editorArgs, (std::vector<std::string>{"--user", "x"}));
    EXPECT_FALSE(parse({}).options.lineGiven);
    EXPECT_TRUE(parse({"--stdio"}).options.lineGiven);
    EXPECT_TRUE(parse({"--socket", "5"}).options.lineGiven);
}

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

TEST(HostOptions, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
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
        {{"--screen-length", "0"}, "0"},
        {{"--screen-length", "24x"}, "24x"},
        {{"--emulation", "vt100"}, "vt100"},
        {{"--rubout", "left"}, "left"},
        {{"--rubout"}, "--rubout"},
        {{"--drop", ""}, "--drop"},
        {{"--local=yes"}, "--local"},
        {{"--drafts=on"}, "--drafts"},
        {{"--system-dir"}, "--system-dir"},
        {{"--charset", "latin1"}, "latin1"},
        {{"--charset"}, "--charset"},
        {{"--telnet=yes"}, "--telnet"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.mentions;
        EXPECT_NE(p.options.error().find(c.mentions), std::string::npos) << p.options.error();
        EXPECT_EQ(p.options.error().find('\n'), std::string::npos);
    }
}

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

    HostValues none = parse({}).options.values(nullptr, config, "/home/bbs");
    EXPECT_EQ(none.systemPath, "/home/bbs/");
    EXPECT_EQ(none.userName, "");
    EXPECT_EQ(none.sysopName, "Config Sysop");
    EXPECT_EQ(none.userLanguage, "English");
    EXPECT_EQ(none.screenLength, 24);
    EXPECT_EQ(none.userFlags, 0);
    EXPECT_EQ(none.connectionSpeed, 38400);
    EXPECT_EQ(none.altFunctionMacros[2], "`hello");
    EXPECT_EQ(none.rubout, HostValues::Rubout::ask);

    HostValues fromDrop = parse({}).options.values(&drop, config, "/x/");
    EXPECT_EQ(fromDrop.systemPath, "/x/");
    EXPECT_EQ(fromDrop.userName, "Drop User");
    EXPECT_EQ(fromDrop.sysopName, "Drop Sysop");
    EXPECT_EQ(fromDrop.screenLength, 40);
    EXPECT_EQ(fromDrop.userFlags, HostValues::flagAvatar);
    EXPECT_EQ(fromDrop.connectionSpeed, 115200);

    HostValues explicitWins =
        parse({"--user", "Me", "--sysop", "Boss", "--screen-length", "20", "--emulation", "ansi",
               "--speed", "9600", "--system-dir", "/bbs", "--rubout", "Backspace"})
            .options.values(&drop, config, "/x/");
    EXPECT_EQ(explicitWins.systemPath, "/bbs/");
    EXPECT_EQ(explicitWins.userName, "Me");
    EXPECT_EQ(explicitWins.sysopName, "Boss");
    EXPECT_EQ(explicitWins.screenLength, 20);
    EXPECT_EQ(explicitWins.userFlags, HostValues::flagAnsi);
    EXPECT_EQ(explicitWins.connectionSpeed, 9600);
    EXPECT_EQ(explicitWins.rubout, HostValues::Rubout::backspace);
    EXPECT_EQ(parse({"--rubout=delete"}).options.values(nullptr, config, "/").rubout,
              HostValues::Rubout::deleteChar);

    // A local login is speed 0 whatever the drop file says; --speed still wins.
    EXPECT_EQ(parse({"--local"}).options.values(&drop, config, "/").connectionSpeed, 0);
    EXPECT_EQ(parse({"--local", "--speed", "300"}).options.values(&drop, config, "/").connectionSpeed, 300);
}

TEST(HostOptions, LanguageThatCouldLeaveTheProgramDirectoryIsNotUsed) {
    struct Case {
        const char* name;
        bool usable;
    } cases[] = {
        {"English", true}, {"Deutsch", true}, {"Pt-Br", true}, {"../etc/passwd", false},
        {"..", false},     {"a/b", false},    {"a\\b", false}, {"/English", false},
    };
    HostConfig config;
    for (const Case& c : cases) {
        HostValues v = parse({"--language", c.name}).options.values(nullptr, config, "/");
        EXPECT_EQ(v.userLanguage, c.usable ? std::string(c.name) : std::string()) << c.name;
    }
}

}  // namespace
