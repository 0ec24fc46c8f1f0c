#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// F3 and F4 in the message text: finds a text, letters of either case
// alike, after the cursor and round from the end of the text to its start;
// puts another text in its place, asking at each place unless told to do
// all of them. The questions borrow the bottom row; what came of them is
// said on the status line.
class FindReplace {
public:
    // The most characters typed for a text to find or to put in its place.
    static constexpr std::size_t longestText = 60;

    // F3: moves the cursor to where the text next stands.
    void find();
    // F4: replaces the text where it stands, from the cursor on and round.
    void replace();

    // Offered again by the next F3 or F4: Enter alone takes it.
    std::string lastFind;

private:
    enum class Answer { yes, no, all, stop };

    // Asks for the text to find; false after Esc or when there is none.
    bool askFind(std::string& needle);
    // Asks at the place the cursor stands on.
    static Answer askAtPlace();
    // Whether the n characters at the cursor touch a quoted row.
    static bool inQuotedRow(std::uint16_t n);
    // Shows text on the status line, followed by the text looked for.
    static void sayNotFound(const std::string& needle);
};
