#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/settings.h"
#include "host/scripted/scripted_host.h"

namespace configtest {

namespace fs = std::filesystem;

// Entry k of the test language is "Text k", but for the few entries whose
// meaning the tests look at.
inline std::vector<std::string> languageEntries(int count) {
    std::vector<std::string> entries;
    for (int k = 0; k < count; ++k) entries.push_back("Text " + std::to_string(k));
    if (count > 1) entries[1] = "Private";
    if (count > 3) entries[3] = "Public";
    if (count > 4) entries[4] = "ESC for menu";
    return entries;
}

inline std::string languageFile(const std::vector<std::string>& entries) {
    std::string file = "; test language\n";
    for (const auto& e : entries) file += e + ";\n";
    return file;
}

// A fresh directory per test, entered as the current directory (MSGINF is
// read from there) and left again, removed, at the end.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir = fs::temp_directory_path() /
              ("config_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(random()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        previousDir = fs::current_path();
        fs::current_path(dir);
    }

    void TearDown() override {
        theSettings = nullptr;
        fs::current_path(previousDir);
        fs::remove_all(dir);
    }

    void put(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    std::string programDir() const { return dir.string() + "/"; }

    void putLanguage(const std::string& name = "Quorvex.LNG", int count = 28) {
        put(name, languageFile(languageEntries(count)));
    }

    ScriptedHost host;
    fs::path dir;
    fs::path previousDir;
};

}  // namespace configtest
