#include "host/linux/file_receiver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FileReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("receiver_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "node");
        fs::create_directories(dir / "outside");
        source = (dir / "outside" / "upload.txt").string();
        std::ofstream(source, std::ios::binary) << "Hello from the caller\r\n";
        request.target = (dir / "node" / "Quorvex.MSG").string();
        request.log = (dir / "node" / "Quorvex.LOG").string();
        ASSERT_EQ(::pipe(toChild), 0);
        ASSERT_EQ(::pipe(fromChild), 0);
    }
    void TearDown() override {
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
        fs::remove_all(dir);
    }

    bool receive(FileReceiver& r) { return r.receive(request, toChild[0], fromChild[1]); }
    std::string childOutput() {
        ::close(fromChild[1]);
        fromChild[1] = -1;
        std::string out;
        char buf[256];
        for (ssize_t n; (n = ::read(fromChild[0], buf, sizeof buf)) > 0;) out.append(buf, n);
        return out;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool privateDirsLeft() {
        for (const auto& e : fs::directory_iterator(dir / "node"))
            if (e.path().filename().string().rfind(".quorvex-receive-", 0) == 0) return true;
        return false;
    }

    fs::path dir;
    std::string source;
    FileReceiver::Request request;
    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
};

TEST(FileReceiverParameters, TargetAndLogFromTheEditorsParameters) {
    FileReceiver::Request r;
    ASSERT_TRUE(FileReceiver::parseParameters("/D /F=/bbs/Quorvex.MSG /L=/bbs/Quorvex.LOG", r));
    EXPECT_EQ(r.target, "/bbs/Quorvex.MSG");
    EXPECT_EQ(r.log, "/bbs/Quorvex.LOG");
    FileReceiver::Request none;
    EXPECT_FALSE(FileReceiver::parseParameters("/D /F=/bbs/x", none));
    EXPECT_FALSE(FileReceiver::parseParameters("/D /F= /L=", none));
}

TEST_F(FileReceiverTest, OneFileIsMovedToTheTargetAndLogged) {
    FileReceiver r({"cp", source, "."});
    ASSERT_TRUE(receive(r)) << r.why();
    EXPECT_EQ(read(request.target), "Hello from the caller\r\n");
    EXPECT_EQ(read(request.log), "RCV " + request.target + " 23\r\n");
    EXPECT_EQ(read(request.log).substr(4, request.target.size() + 1), request.target + " ");
    EXPECT_FALSE(privateDirsLeft());
}

TEST_F(FileReceiverTest, ProgramTalksOnTheCallersLine) {
    ASSERT_EQ(::write(toChild[1], "typed", 5), 5);
    ::close(toChild[1]);
    toChild[1] = -1;
    FileReceiver r({"dd", "of=got", "bs=5", "count=1", "status=none"});
    ASSERT_TRUE(receive(r)) << r.why();
    EXPECT_EQ(read(request.target), "typed");

    FileReceiver where({"pwd"});
    EXPECT_FALSE(receive(where));  // prints, receives nothing
    std::string cwd = childOutput();
    EXPECT_EQ(cwd.rfind((dir / "node" / ".quorvex-receive-").string(), 0), 0u) << cwd;
}

TEST_F(FileReceiverTest, NothingUsableReceivedMeansNoLog) {
    struct Case {
        std::vector<std::string> command;
        std::uint64_t sizeLimit;
        int timeLimitMs;
    } cases[] = {
        {{"false"}, 4u << 20, 120000},
        {{"true"}, 4u << 20, 120000},
        {{"no-such-receive-program"}, 4u << 20, 120000},
        {{"ln", "-s", "/etc/passwd", "link"}, 4u << 20, 120000},
        {{"mkdir", "sub"}, 4u << 20, 120000},
        {{"cp", "/etc/hostname", "/etc/passwd", "."}, 4u << 20, 120000},
        {{"dd", "if=/dev/zero", "of=big", "bs=4096", "count=64", "status=none"}, 65536, 120000},
        {{"sleep", "30"}, 4u << 20, 50},
    };
    for (const Case& c : cases) {
        FileReceiver r(c.command);
        r.sizeLimit = c.sizeLimit;
        r.timeLimitMs = c.timeLimitMs;
        EXPECT_FALSE(receive(r)) << c.command[0];
        EXPECT_FALSE(r.why().empty());
        EXPECT_FALSE(fs::exists(request.target)) << c.command[0];
        EXPECT_FALSE(fs::exists(request.log)) << c.command[0];
        EXPECT_FALSE(privateDirsLeft()) << c.command[0];
    }
    EXPECT_TRUE(fs::exists("/etc/passwd"));
}

TEST_F(FileReceiverTest, ProgramChatterNeverReachesTheCaller) {
    FileReceiver r({"ls", "/no/such/path"});
    EXPECT_FALSE(receive(r));
    EXPECT_EQ(childOutput(), "");
}

}  // namespace
