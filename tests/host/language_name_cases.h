#pragma once

// Language names and whether each may become part of a file name: the host
// and the editor both refuse one that could leave the program directory.
namespace languagenames {

struct Case {
    const char* name;
    bool safe;
};

inline constexpr Case cases[] = {
    {"English", true},   {"Deutsch", true},        {"Deutsch.v2", true}, {"Pt-Br", true}, {"..", false},
    {"a..b", false},     {"../etc/passwd", false}, {"../Evil", false},   {"a/b", false},  {"/English", false},
    {"sub/Evil", false}, {"a\\b", false},          {"sub\\Evil", false},
};

}  // namespace languagenames
