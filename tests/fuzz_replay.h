#pragma once
// Recorded inputs of a fuzz target replayed through its driver in a test:
// the seeds (fuzz/corpus/<target>) and any input that once broke it
// (tests/data/fuzz/<target>). A broken invariant aborts the test program.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"

namespace fuzz_replay {

// What a fuzz target runs over one input.
using Driver = void (*)(const std::uint8_t*, std::size_t);

// A target by the name of its corpus folder, for a table of cases.
struct Target {
    const char* name;
    Driver run;
};

inline void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }
inline std::string targetName(const ::testing::TestParamInfo<Target>& info) { return info.param.name; }

// The contents of every file in a folder below the source tree (none when
// it does not exist).
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> contents;
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QUORVEX_SOURCE_DIR) / folder, ignored)) {
        contents.push_back(fileContents(entry.path()));
    }
    return contents;
}

inline void runAll(const std::vector<std::string>& inputs, Driver run) {
    for (const std::string& input : inputs)
        run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Every input of one folder, which must hold some: a moved or emptied
// folder would make the test pass on nothing.
inline void replayFolder(const std::string& folder, Driver run) {
    std::vector<std::string> inputs = filesIn(folder);
    ASSERT_FALSE(inputs.empty()) << folder;
    runAll(inputs, run);
}

// A target's seeds, which must be there, and its findings, if it has any.
inline void replay(const Target& target) {
    ASSERT_NO_FATAL_FAILURE(replayFolder(std::string("fuzz/corpus/") + target.name, target.run));
    runAll(filesIn(std::string("tests/data/fuzz/") + target.name), target.run);
}

}  // namespace fuzz_replay
