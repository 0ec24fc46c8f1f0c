#pragma once
#include <cstddef>
#include <string>

// The spelling dictionary the host keeps for the editor's spell check
// (host_services.h): the sizes the editor's fixed buffers have, the names a
// dictionary may have, and the conversion of the editor's code page 437
// words to the dictionary's own character set and back.
namespace Spelling {

// A word or a suggestion: at most 63 characters and the terminator.
constexpr int wordSize = 64;
// Suggestions offered for one word: one for each digit 1 to 9.
constexpr int maxSuggestions = 9;
// A dictionary name: at most 31 characters.
constexpr std::size_t nameSize = 32;

// A dictionary name is the base of two file names (<name>.aff and
// <name>.dic in the host's dictionary directory): one that is empty, too
// long or that could lead out of that directory ('/', '\\', "..") is no
// name.
bool usableName(const char* name);

// The character set of a dictionary, by its .aff file's SET line: UTF-8,
// ISO8859-1 and ISO8859-15 are known; any other one is taken for ASCII, so
// that a word with another letter is never passed on wrongly.
class Encoding {
public:
    explicit Encoding(const std::string& set = "UTF-8");

    // The code page 437 word in the dictionary's set, in out; false when a
    // character of it has no place there (the dictionary cannot hold it).
    bool fromCodePage437(const char* word, std::string& out) const;
    // The dictionary's word in code page 437, in out (size bytes, at most
    // size - 1 characters and the terminator); false when a character of it
    // has no cell in code page 437, is a control character, or the word
    // does not fit.
    bool toCodePage437(const std::string& word, char* out, std::size_t size) const;

private:
    enum class Kind { utf8, latin1, latin9, ascii };
    Kind kind;
};

}  // namespace Spelling
