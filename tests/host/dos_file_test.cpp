/*
 * Checks a file class that behaves as DOS programs expect on a POSIX system: text mode translates
 * line ends, names match in any case, and whatever is not a regular file reads as missing. The
 * tests work in a temporary directory and place or inspect raw bytes with plain streams, so that
 * DosFile is not checked against itself. One test also changes the working directory and the
 * current host, which the whole process shares.
 */
#include "host/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host.h"
#include "host/scripted/scripted_host.h"
#include "temp_dir_test.h"
#include "tests/support/file_contents.h"

namespace fs = std::filesystem;

namespace {

class DosFileTest : public TempDirTest {
protected:
    std::string path(const std::string& name) { return (dir / name).string(); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the test opens the file.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) { return fileContents(path(name)); }
    std::string readAll(const std::string& name, const char* mode) {
        DosFile f;
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and so
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(f.open(path(name).c_str(), mode));
        std::string out;
        char buf[64];
        std::size_t n;
        while ((n = f.read(buf, sizeof buf)) > 0) out.append(buf, n);
        return out;
    }
};

// In text mode CR LF becomes LF, a CR without an LF stays even as the last byte, and 0x1A ends the
// file. Binary mode hands back every byte, 0x1A included.
TEST_F(DosFileTest, TextReadingFollowsDos) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},         {"a\nb", "a\nb"}, {"lone\rcr", "lone\rcr"}, {"cut\x1Ahere", "cut"},
        {"ends in cr\r", "ends in cr\r"}, {"\x1A", ""},
    };
    for (const auto& c : cases) {
        put("t", c.bytes);
        EXPECT_EQ(readAll("t", "rt"), c.text) << c.bytes;
        EXPECT_EQ(readAll("t", "rb"), c.bytes);
    }
}

TEST_F(DosFileTest, GetsStopsAfterNewlineAndAtSize) {
    put("t", "first\r\nsecond line\r\n");
    DosFile f;
    ASSERT_TRUE(f.open(path("t").c_str(), "rt"));
    // Room for seven characters and the null: "second " fills it exactly, and the rest of the line
    // waits for the next call.
    char buf[8];
    EXPECT_STREQ(f.gets(buf, sizeof buf), "first\n");
    EXPECT_STREQ(f.gets(buf, sizeof buf), "second ");
    EXPECT_STREQ(f.gets(buf, sizeof buf), "line\n");
    EXPECT_EQ(f.gets(buf, sizeof buf), nullptr);
    EXPECT_TRUE(f.eof());
}

TEST_F(DosFileTest, TextWritingTurnsLfIntoCrLf) {
    DosFile f;
    ASSERT_TRUE(f.open(path("out").c_str(), "wt"));
    // The call adds no line end of its own, so the three LFs here give three CR LF pairs and no
    // more.
    EXPECT_TRUE(f.puts("one\ntwo\n\n"));
    EXPECT_TRUE(f.printf("%s\n", "tag"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(get("out"), "one\r\ntwo\r\n\r\ntag\r\n");
}

TEST_F(DosFileTest, NamesAreFoundRegardlessOfCase) {
    put("msgtmp", "x");
    EXPECT_TRUE(DosFile::exists(path("MSGTMP").c_str()));
    EXPECT_EQ(DosFile::resolve(path("MsgTmp").c_str()), path("msgtmp"));
    EXPECT_EQ(readAll("MSGTMP", "rt"), "x");
    // Writing an existing name in other letters writes the file that is there.
    DosFile w;
    ASSERT_TRUE(w.open(path("MSGTMP").c_str(), "wt"));
    w.puts("new");
    ASSERT_TRUE(w.close());
    EXPECT_EQ(get("msgtmp"), "new");
    // Had the write created a second file, it would be here; this needs a file system that tells
    // upper from lower case.
    EXPECT_FALSE(fs::exists(dir / "MSGTMP"));
    EXPECT_TRUE(DosFile::remove(path("MSGTMP").c_str()));
    EXPECT_FALSE(DosFile::exists(path("msgtmp").c_str()));
}

TEST_F(DosFileTest, ExactNameWinsAndMissingNamesFail) {
    put("Help.HLP", "exact");
    put("HELP.HLP", "other");
    EXPECT_EQ(readAll("Help.HLP", "rt"), "exact");
    DosFile f;
    EXPECT_FALSE(f.open(path("missing").c_str(), "rt"));
    EXPECT_FALSE(f.open(dir.string().c_str(), "rt"));  // a directory is no file
    EXPECT_FALSE(DosFile::exists(dir.string().c_str()));
}

TEST_F(DosFileTest, WriteFailuresAreReported) {
    DosFile f;
    EXPECT_FALSE(f.open(path("no/such/dir/file").c_str(), "wt"));
    ASSERT_TRUE(f.open("/dev/full", "wb"));
    std::string big(1 << 16, 'x');
    // The result is not checked because buffering may hide the failure here; close() has to report
    // it at the latest.
    f.write(big.data(), big.size());
    EXPECT_FALSE(f.close());
}

// A FIFO or a device would block open() itself: what is read must be a
// regular file, and opening to write never waits for a reader.
TEST_F(DosFileTest, OnlyRegularFilesAreReadAndNoOpenWaits) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    for (std::string name : {path("fifo"), std::string("/dev/zero"), dir.string()}) {
        DosFile f;
        EXPECT_FALSE(f.open(name.c_str(), "rt")) << name;
        bool notRegular = false;
        EXPECT_EQ(FileSystem::openRegular(name, notRegular), -1) << name;
        EXPECT_TRUE(notRegular) << name;
    }
    // Starts as true to show that the call resets it: a missing name is told apart from one that
    // is there but is no regular file.
    bool notRegular = true;
    EXPECT_EQ(FileSystem::openRegular(path("missing"), notRegular), -1);
    EXPECT_FALSE(notRegular);
    DosFile writer;
    EXPECT_FALSE(writer.open(path("fifo").c_str(), "wt")) << "no reader: fails rather than waits";
}

// The sysop learns which file was passed over, by its whole path even when
// it was named relative to the working directory; a missing file is not
// worth a line, and without a host nothing is told.
TEST_F(DosFileTest, AFileTakenAsMissingIsLoggedWithItsWholePath) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // The path is canonical because the temporary directory may itself be reached through a
    // symbolic link.
    const std::string line =
        "Taken as missing, not a regular file: " + (fs::canonical(dir) / "fifo").string();
    fs::path previous = fs::current_path();
    // The checks up to the restoring line are all EXPECT: an ASSERT that failed would return early
    // and leave later tests in this directory.
    fs::current_path(dir);
    {
        ScriptedHost host;
        DosFile f;
        EXPECT_FALSE(f.open("fifo", "rt"));
        EXPECT_FALSE(f.open((fs::canonical(dir) / "fifo").c_str(), "rb"));
        EXPECT_FALSE(f.open("missing", "rt"));
        // One line for the relative name and the same line for the full one; the missing file adds
        // none.
        EXPECT_EQ(host.logLines, (std::vector<std::string>{line, line}));
        setCurrentHost(nullptr);
        EXPECT_FALSE(f.open("fifo", "rt"));
        EXPECT_EQ(host.logLines.size(), 2u);
    }
    fs::current_path(previous);
}

TEST_F(DosFileTest, ScratchFilesAreNewFilesOfFreshNames) {
    put("MSGTMP", "old");
    // The mask can only be read by setting it, so it is put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    DosFile a, b;
    std::string first, second;
    ASSERT_TRUE(a.openScratch(path("MSGTMP").c_str(), "wt", first));
    ASSERT_TRUE(b.openScratch(path("MSGTMP").c_str(), "wt", second));
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_EQ(fs::path(first).filename().string().rfind("MSGTMP.", 0), 0u) << first;
    EXPECT_TRUE(a.puts("one\ntwo"));
    EXPECT_TRUE(a.close());
    EXPECT_TRUE(b.close());
    EXPECT_EQ(get(fs::path(first).filename().string()), "one\r\ntwo");
    EXPECT_EQ(get("MSGTMP"), "old");
    // Scratch files get the rights of any new file, such as 0644 under a mask of 022, not the 0600
    // that mkstemp gives.
    EXPECT_EQ(static_cast<mode_t>(fs::status(first).permissions()), 0666 & ~mask);
    DosFile none;
    std::string name = "unchanged";
    EXPECT_FALSE(none.openScratch(path("no/such/dir/MSGTMP").c_str(), "wt", name));
    // A failed call empties the name, so a caller is not left with a stale one.
    EXPECT_EQ(name, "");
}

TEST_F(DosFileTest, RemovingWhatIsNotThereSucceeds) {
    put("MSGTMP", "x");
    EXPECT_TRUE(DosFile::remove(path("msgtmp").c_str()));
    EXPECT_FALSE(fs::exists(path("MSGTMP")));
    EXPECT_TRUE(DosFile::remove(path("MSGTMP").c_str()));
}

}  // namespace
