#pragma once
#include <memory>
#include <string>

#include "host/spelling.h"

class Hunspell;

// One of the system's Hunspell dictionaries (Debian's hunspell-* packages:
// <name>.aff and <name>.dic in /usr/share/hunspell), spoken to in code page
// 437: each word is converted to the dictionary's character set (its .aff
// file's SET line) and each suggestion back; a suggestion code page 437
// cannot show is left out, a word the dictionary's set cannot hold is taken
// as known (the dictionary could never know it).
class HunspellDictionary {
public:
    static constexpr const char* systemDirectory = "/usr/share/hunspell";

    explicit HunspellDictionary(std::string directory = systemDirectory);
    ~HunspellDictionary();
    HunspellDictionary(const HunspellDictionary&) = delete;
    HunspellDictionary& operator=(const HunspellDictionary&) = delete;

    // Opens <directory>/<name>.aff and .dic; the one open under that name
    // stays. False, and none open, when either file cannot be read or the
    // name is no name (Spelling::usableName).
    bool open(const char* name);
    bool isOpen() const { return hunspell != nullptr; }
    const std::string& name() const { return openName; }
    // True when the word is known, or none is open.
    bool check(const char* word);
    // At most max suggestions, best first, each one code page 437 shows.
    int suggest(const char* word, char (*out)[Spelling::wordSize], int max);

private:
    std::string directory;
    std::string openName;
    std::unique_ptr<Hunspell> hunspell;
    Spelling::Encoding encoding;
    std::string converted;  // kept, so that a check allocates nothing once it has grown
};
