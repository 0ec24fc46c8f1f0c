#pragma once
// Shared by the fuzz targets: a program directory made once per process,
// entered for each run and left again, and a valid language file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace fuzz {

namespace fs = std::filesystem;

// 28 entries, the ones the editor reads letters from in the usual shape.
inline std::string languageFile() {
    static const char* const entries[28] = {
        "Yes",
        "Private",
        "No",
        "Public",
        "ESC for menu",
        "File name:",
        "unused",
        "No help file",
        "found.",
        "Quote the whole message?",
        "Text 90% full",
        "Text full:",
        "no more input",
        "Quote window",
        "Not a text file",
        "Insert",
        "Overwrite",
        "Raw keys",
        "Cooked keys",
        "[S]ave",
        "[A]bort",
        "[H]elp",
        "[R]edraw",
        "Re[c]eive",
        "[I]mport",
        "[W]rite",
        "[Q]uote window",
        "[T]ext",
    };
    std::string file = "; language file for the fuzz runs\n";
    for (const char* e : entries) file += std::string(e) + ";\n";
    return file;
}

// A directory of its own under the temporary directory, with the language
// file in it, removed at exit.
class ProgramDir {
public:
    explicit ProgramDir(const std::string& name) {
        std::random_device random;
        path = fs::temp_directory_path() / ("quorvex_fuzz_" + name + "_" + std::to_string(random()));
        fs::remove_all(path);
        fs::create_directories(path);
        home = fs::current_path();
        put("Quorvex.LNG", languageFile());
    }
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;
    ~ProgramDir() {
        std::error_code ignored;
        fs::current_path(home, ignored);
        fs::remove_all(path, ignored);
    }

    // The directory as the editor names it, ending in a separator.
    std::string prefix() const { return path.string() + "/"; }
    std::string file(const std::string& name) const { return (path / name).string(); }

    void put(const std::string& name, const void* bytes, std::size_t n) const {
        std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    }
    void put(const std::string& name, const std::string& bytes) const {
        put(name, bytes.data(), bytes.size());
    }
    void remove(const std::string& name) const {
        std::error_code ignored;
        fs::remove(path / name, ignored);
    }

    fs::path path;
    fs::path home;
};

// Enters a directory for the length of one run.
class Entered {
public:
    explicit Entered(const fs::path& dir) : previous(fs::current_path()) { fs::current_path(dir); }
    ~Entered() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
    }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

private:
    fs::path previous;
};

// A broken invariant is a finding: stop with a message the fuzzer keeps.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

}  // namespace fuzz
