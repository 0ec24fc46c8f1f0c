#pragma once
// The names each BBS reads from its configuration, letter for letter as its
// own source has them, and how much of a command line a field keeps. A
// recipe that misspells one is silently ignored by the BBS (Magicka
// compares its keys case-blind and skips any other), so the recipe book is
// checked against these.
#include <cstddef>
#include <string>
#include <vector>

namespace bbsnames {

struct Name {
    std::string name;
    std::size_t keeps = 0;  // the characters a field keeps; 0: no limit known
};

struct Bbs {
    std::string bbs;
    std::vector<Name> names;
};

inline const std::vector<Bbs>& all() {
    static const std::vector<Bbs> table = {
        // SCFG > External Programs > Message Editors.
        {"synchronet",
         {{"Name"},
          {"Command Line"},
          {"Native Executable"},
          {"I/O Method"},
          {"Editor Information Files"},
          {"Lowercase Filename"},
          {"Automatically Quoted Text"},
          {"Support UTF-8 Encoding"}}},
        // wwivconfig's External Editor Configuration (wwivconfig/editors.cpp).
        {"wwiv", {{"Name"}, {"BBS Type"}, {"Use STDIO"}, {"Use Temp"}, {"Remote", 66}, {"Local", 66}}},
        // bbs.ini, [main] (src/main.c).
        {"magicka", {{"External Editor Cmd"}, {"External Editor Stdio"}, {"External Editor Codepage"}}},
    };
    return table;
}

// The BBS's names, or null for one whose configuration is not its own (a
// door kit's DOOR32.SYS).
inline const std::vector<Name>* of(const std::string& bbs) {
    for (const Bbs& b : all())
        if (b.bbs == bbs) return &b.names;
    return nullptr;
}

}  // namespace bbsnames
