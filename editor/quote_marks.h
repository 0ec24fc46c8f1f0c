#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The quote marks of the message answered as lines of the new text: a line
// longer than a text row broken into rows that keep its mark, and, for a
// BBS that hands the message over without marks, the author's mark put on
// the lines that have none (" AW> " for Alice Walker).
class QuoteMarks {
public:
    // Quote marks keep their > among a row's first eight characters, which
    // leaves room for six initials after the blank.
    static constexpr std::size_t maxInitials = 6;

    // A blank, the initials of the name's words and "> "; " > " when no word
    // of it (or no name) holds a letter or digit.
    static std::string markFor(const char* name);
    // The rows line (with its line end, unless it is the last line and has
    // none) goes in as: itself when it fits limit characters before its line
    // end, else pieces broken after whole words, each ending in a line end
    // but the last, which ends as the line did, and each after the first
    // starting with the line's quote mark.
    static std::vector<std::string> rowsOf(const std::string& line, std::size_t limit);
    // Writes to a fresh file beside `beside`, named in `copy`, the text file
    // `from` with mark in front of each line that has neither a quote mark
    // nor anything but blanks, and such a line broken into rows as rowsOf
    // does; false when either file fails (a failed copy is removed).
    static bool markFile(const char* from, const char* beside, const std::string& mark, std::size_t limit,
                         std::string& copy);
};
