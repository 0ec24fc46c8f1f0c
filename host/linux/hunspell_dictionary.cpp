/*
 * Checks words and gathers suggestions through one Hunspell dictionary at a time. open() replaces
 * the dictionary and its encoding together; check() and suggest() then convert each word into the
 * same member buffer, so calls on one object must not overlap.
 */
#include "host/linux/hunspell_dictionary.h"

#include <unistd.h>
#include <hunspell/hunspell.hxx>

#include <string>
#include <utility>
#include <vector>

HunspellDictionary::HunspellDictionary(std::string dir) : directory(std::move(dir)) {}

// Defined here, where Hunspell is a complete type: the unique_ptr cannot delete the header's
// forward-declared class.
HunspellDictionary::~HunspellDictionary() = default;

bool HunspellDictionary::open(const char* name) {
    if (hunspell != nullptr && openName == name) return true;
    hunspell.reset();
    openName.clear();
    if (!Spelling::usableName(name)) return false;
    std::string base = directory + "/" + name;
    std::string aff = base + ".aff";
    std::string dic = base + ".dic";
    // Hunspell itself takes a missing file for an empty dictionary.
    if (access(aff.c_str(), R_OK) != 0 || access(dic.c_str(), R_OK) != 0) return false;
    hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    encoding = Spelling::Encoding(hunspell->get_dict_encoding());
    openName = name;
    return true;
}

bool HunspellDictionary::check(const char* word) {
    if (hunspell == nullptr) return true;
    if (!encoding.fromCodePage437(word, converted)) return true;
    return hunspell->spell(converted);
}

int HunspellDictionary::suggest(const char* word, char (*out)[Spelling::wordSize], int max) {
    if (hunspell == nullptr || max <= 0 || !encoding.fromCodePage437(word, converted)) return 0;
    int n = 0;
    for (const std::string& s : hunspell->suggest(converted)) {
        if (n >= max) break;
        // A failed conversion leaves n alone, so the next suggestion reuses the slot: with max 2
        // and the second of three failing, out holds the first and third.
        if (encoding.toCodePage437(s, out[n], Spelling::wordSize)) ++n;
    }
    return n;
}
