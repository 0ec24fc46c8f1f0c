#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/entry_point.h"
#include "host/key_codes.h"
#include "host/scripted/scripted_host.h"

namespace apptest {

namespace fs = std::filesystem;

// The test language: short texts that are easy to find on the screen.
inline const std::vector<std::string>& languageTexts() {
    static const std::vector<std::string> texts = {
        "Yes",         "Private",    "No",       "Public",    "ESC=Menu",
        "File name:",  "unused",     "No help",  "available", "Quote all?",
        "Nearly full", "Text full!", "Locked",   "Quotes",    "Not a text file",
        "INS-ON",      "INS-OFF",    "RAW-ON",   "RAW-OFF",   "[S]ave",
        "[A]bort",     "[H]elp",     "[R]edraw", "Re[c]v",    "[I]mp",
        "[W]rite",     "[Q]uote",    "[T]ext"};
    return texts;
}

// A key the local key handler leaves to the host: it changes nothing and
// keeps the run alive until its tick.
constexpr KeyCode idleKey = Key::ctrlPrintScreen;

// A whole editor run on the scripted host: a program directory with the
// editor's own files, a system directory for MSGTMP, the current directory
// set to the program directory for the run.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("app_" + name + "_" + std::to_string(random()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sys");
        previousDir = fs::current_path();
        fs::current_path(dir);
        put("Quorvex.LNG", languageFile());
        host.values.systemPath = sysDir();
        host.values.userName = "Joe Caller";
        host.values.sysopName = "Sysop";
        host.values.screenLength = 24;
        host.tickStep = 1;
        host.idleLimit = 100;
        host.onRelease = [this](ScriptedHost& h) {
            auto it = atTick.find(h.ticks);
            if (it != atTick.end()) it->second();
        };
    }

    void TearDown() override {
        fs::current_path(previousDir);
        fs::remove_all(dir);
    }

    static std::string languageFile() {
        std::string file = "; test language\n";
        for (const auto& t : languageTexts()) file += t + ";\n";
        return file;
    }

    std::string programDir() const { return dir.string() + "/"; }
    std::string sysDir() const { return dir.string() + "/sys/"; }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    void put(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::optional<std::string> read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return fs::exists(dir / name); }

    // The INI file: "[GENERAL]\nADDTAG = OFF\n" and the like.
    void ini(const std::string& text) { put("Quorvex.INI", text); }

    // Runs the editor with these arguments after argv[0]; true when it
    // ended by itself (saved or left), false when the script ran out.
    bool runEditor(const std::vector<std::string>& args = {}) {
        std::vector<std::string> words = {program.empty() ? programDir() + "quorvex" : program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        return host.run([&] { quorvexMain(static_cast<int>(words.size()), argv.data()); });
    }

    // The log's lines that hold text, leaving out those about files the
    // fixture does not give (no INI, no MSGINF, no header template).
    std::vector<std::string> logLinesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& l : host.logLines)
            if (l.find(text) != std::string::npos) found.push_back(l);
        return found;
    }

    std::string row(int r) { return host.console().rowText(r); }
    std::string bottomRow() { return row(23); }

    // Takes the bottom row when the clock reaches tick.
    void snapBottomAt(std::int32_t tick) {
        atTick[tick] = [this, tick] { snaps[tick] = bottomRow(); };
    }
    // Local keys at their ticks: a character is typed, an extended key is
    // pressed.
    void pressAt(const std::vector<std::pair<std::int32_t, KeyCode>>& presses) {
        for (auto [tick, key] : presses) {
            if (key < 0x100)
                host.typeLocal(std::string(1, static_cast<char>(key)), tick);
            else
                host.pressLocal(key, tick);
        }
    }
    // Keeps the run alive until tick.
    void holdUntil(std::int32_t tick) { host.pressLocal(idleKey, tick); }

    static std::size_t count(const std::string& hay, const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
        return n;
    }

    ScriptedHost host;
    std::string program;  // argv[0]; empty: the program in the test directory
    fs::path dir;
    fs::path previousDir;
    std::map<std::int32_t, std::function<void()>> atTick;
    std::map<std::int32_t, std::string> snaps;
};

// A table of cases, each with a name, run as one parameterised AppTest.
template <class Case>
class AppCaseTest : public AppTest, public ::testing::WithParamInterface<Case> {};

// Names each test of a table after its case.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

namespace {

// A case prints as its name. This is the test files' own unnamed namespace,
// where their cases stand, so the printer finds it beside them.
template <class Case, class = decltype(std::declval<const Case&>().name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

}  // namespace

}  // namespace apptest
