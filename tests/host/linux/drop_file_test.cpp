/*
 * Writes sample drop files of three kinds into a temporary directory, loads each with DropFile and
 * compares the fields it kept. The kind is found from the file name or, when that says nothing,
 * from the lines themselves. The samples are built as lists of lines, so a test can change one
 * line by its index before writing the file. A password stands in the DOOR.SYS sample, and the
 * tests search the parsed texts to prove that it was not kept.
 */
#include "host/linux/drop_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/host_values.h"
#include "tests/host/temp_dir_test.h"

namespace fs = std::filesystem;

namespace {

class DropFileTest : public TempDirTest {
protected:
    std::string put(const std::string& name, const std::vector<std::string>& lines) {
        std::string path = (dir / name).string();
        // Opening truncates, so a test can write the same name again for each case. Binary mode
        // keeps the line ends as the CR LF written here.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : lines) out << l << "\r\n";
        return path;
    }
};

// No other sample line contains this text, so finding it in a result means the password line was
// read.
const std::string password = "Sw0rdfish!";

std::vector<std::string> doorSys() {
    // Indexes count from 0, so l[13] is the fourteenth line of the file. Lines not set below stay
    // empty but still hold their place.
    std::vector<std::string> l(52, "");
    l[0] = "COM1:";
    l[1] = "19200";
    l[9] = "Ann Smith";
    l[10] = "Springfield";
    l[13] = password;
    l[19] = "GR";
    l[20] = "30";
    l[34] = "The Sysop";
    l[35] = "Annie";
    return l;
}

std::vector<std::string> door32() {
    // The user name comes from "Bob Jones", not from "bobby" after it. This kind gives no sysop
    // name and no screen length, so those are expected as "" and 0.
    return {"2", "7", "57600", "Some BBS 1.0", "12", "Bob Jones", "bobby", "20", "60", "1", "3"};
}

std::vector<std::string> dorinfo() {
    // Each name is split over two lines and comes out joined by a blank, as SYS OPERATOR and CAROL
    // WHITE. The speed is the 9600 that starts its line.
    return {"Some BBS",    "SYS", "OPERATOR", "COM2", "9600 BAUD,N,8,1", "0", "CAROL", "WHITE",
            "Shelbyville", "2",   "10",       "45"};
}

// Every text the parser kept, to look for the password in.
std::string everything(const DropFile& d) { return d.userName + "|" + d.sysopName + "|" + d.error(); }

TEST_F(DropFileTest, ThreeKindsByName) {
    // The names mix upper and lower case because the match must ignore it, and dorinfo12.def shows
    // that more than one digit is taken.
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        DropFile::Kind kind;
        std::string user, sysop;
        int length;
        std::uint16_t flags;
        int speed;
    } cases[] = {
        {"DOOR.SYS", doorSys(), DropFile::Kind::doorSys, "Ann Smith", "The Sysop", 30, HostValues::flagAnsi,
         19200},
        {"door32.sys", door32(), DropFile::Kind::door32, "Bob Jones", "", 0, HostValues::flagAnsi, 57600},
        {"DORINFO1.DEF", dorinfo(), DropFile::Kind::dorinfo, "CAROL WHITE", "SYS OPERATOR", 0,
         HostValues::flagAvatar, 9600},
        {"dorinfo12.def", dorinfo(), DropFile::Kind::dorinfo, "CAROL WHITE", "SYS OPERATOR", 0,
         HostValues::flagAvatar, 9600},
    };
    for (const Case& c : cases) {
        DropFile d;
        ASSERT_TRUE(d.load(put(c.name, c.lines))) << c.name << ": " << d.error();
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.userName, c.user) << c.name;
        EXPECT_EQ(d.sysopName, c.sysop) << c.name;
        EXPECT_EQ(d.screenLength, c.length) << c.name;
        EXPECT_EQ(d.emulationFlags, c.flags) << c.name;
        EXPECT_EQ(d.speed, c.speed) << c.name;
        EXPECT_EQ(everything(d).find(password), std::string::npos) << c.name;
    }
}

TEST_F(DropFileTest, KindByContentWhenTheNameSaysNothing) {
    struct Case {
        std::vector<std::string> lines;
        DropFile::Kind kind;
        std::string user;
    } cases[] = {
        {doorSys(), DropFile::Kind::doorSys, "Ann Smith"},
        {door32(), DropFile::Kind::door32, "Bob Jones"},
        {dorinfo(), DropFile::Kind::dorinfo, "CAROL WHITE"},
    };
    for (const Case& c : cases) {
        DropFile d;
        ASSERT_TRUE(d.load(put("dropfile.txt", c.lines))) << d.error();
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.userName, c.user);
        EXPECT_EQ(everything(d).find(password), std::string::npos);
    }
}

TEST_F(DropFileTest, PasswordLineIsNeverTakenForAnything) {
    // A DOOR.SYS whose every line but the password is empty: nothing may
    // come out of it, whatever the kind detection or line counting does.
    std::vector<std::string> lines(52, "");
    // With the other lines empty, detection by content has only this line, the password and the
    // count of 52 lines to go on.
    lines[0] = "COM0:";
    lines[13] = password;
    DropFile d;
    ASSERT_TRUE(d.load(put("DOOR.SYS", lines)));
    EXPECT_EQ(d.userName, "");
    EXPECT_EQ(d.sysopName, "");
    // Detected by content too.
    DropFile e;
    ASSERT_TRUE(e.load(put("node.drop", lines)));
    EXPECT_EQ(e.kind, DropFile::Kind::doorSys);
    EXPECT_EQ(everything(e).find(password), std::string::npos);
}

TEST_F(DropFileTest, LocalAndShortFiles) {
    DropFile local;
    std::vector<std::string> d32 = door32();
    d32[0] = "0";
    d32[2] = "0";
    d32[9] = "0";
    ASSERT_TRUE(local.load(put("DOOR32.SYS", d32)));
    EXPECT_EQ(local.commType, 0);
    EXPECT_EQ(local.speed, 0);
    EXPECT_EQ(local.emulationFlags, 0);

    DropFile shortDoor;  // a truncated DOOR.SYS keeps what it has
    // The user name would be at index 9, past the end of these two lines, so it has to stay empty
    // rather than fail the load.
    ASSERT_TRUE(shortDoor.load(put("DOOR.SYS", {"COM1:", "2400"})));
    EXPECT_EQ(shortDoor.speed, 2400);
    EXPECT_EQ(shortDoor.userName, "");
}

// The range of --screen-length: anything outside it is refused, said once
// for the log, and counts as not given.
TEST_F(DropFileTest, ScreenLengthOutsideTheCommandLineRangeIsRefused) {
    // The cases 3 and 255 are the ends of the range, with 2 and 256 just outside. The eleven-digit
    // number does not fit 32 bits and must be refused like any other. An empty line means no
    // length was given, so it yields 0 with nothing refused.
    struct Case {
        const char* line;
        int length;
        bool refused;
    } cases[] = {
        {"24", 24, false}, {"3", 3, false},          {"255", 255, false}, {"2", 0, true}, {"0", 0, true},
        {"256", 0, true},  {"99999999999", 0, true}, {"lots", 0, true},   {"", 0, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = doorSys();
        lines[20] = c.line;
        DropFile d;
        ASSERT_TRUE(d.load(put("DOOR.SYS", lines))) << c.line;
        EXPECT_EQ(d.screenLength, c.length) << c.line;
        // Asserted rather than expected, because refused[0] is read next.
        ASSERT_EQ(d.refused.size(), c.refused ? 1u : 0u) << c.line;
        if (c.refused) {
            EXPECT_NE(d.refused[0].find(std::string("\"") + c.line + "\""), std::string::npos)
                << d.refused[0];
        }
    }
}

TEST_F(DropFileTest, UnreadableOrUnknownFilesAreRefused) {
    DropFile missing;
    EXPECT_FALSE(missing.load((dir / "nope.sys").string()));
    EXPECT_NE(missing.error().find("nope.sys"), std::string::npos);

    DropFile directory;
    // A directory exists but holds no lines, so it needs an error of its own.
    EXPECT_FALSE(directory.load(dir.string()));
    EXPECT_NE(directory.error().find("not a regular file"), std::string::npos) << directory.error();

    DropFile junk;
    EXPECT_FALSE(junk.load(put("notes.txt", {"hello", "world", "this is", "not a drop file", "at all"})));
    EXPECT_FALSE(junk.error().empty());
}

}  // namespace
