/*
 * Checks how RowWrapper splits a text into rows of a given width by filling an array with the
 * offset at which each row starts. The table cases go through wrapAll, which wraps a terminated
 * copy of the text and hands back the starts and the buffer as wrapping left it. Tests that need a
 * partly known index or a small limit build a Wrapping and call wrap themselves. The start of the
 * row that wrapping begins at must already be in the array, and wrap returns the index of the last
 * row, not a count.
 */
#include "editor/row_wrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    // Offsets into text, one per row. A closing newline adds an empty row that starts at the
    // text's length, as in "ab\ncd\n" with 0, 3, 6.
    std::vector<std::uint16_t> starts;
};

// Wraps the whole text and returns the row starts. The text is also an output: it comes back as
// the wrapper left it in the buffer. With cut given, it receives the wrapper's cut offset.
std::vector<std::uint16_t> wrapAll(std::string& text, int width, std::uint16_t capacity = 64,
                                   std::uint16_t* cut = nullptr) {
    if (text.empty()) return {};
    std::vector<char> buffer(text.begin(), text.end());
    // The size handed to the wrapper includes this terminator.
    buffer.push_back(0);
    std::vector<std::uint16_t> starts(capacity + 4, 0xFFFF);  // guard entries past the capacity
    starts[0] = 0;
    RowWrapper wrapper(buffer.data(), static_cast<std::uint16_t>(buffer.size()), starts.data(), capacity,
                       static_cast<std::uint8_t>(width));
    // The limit lies 16 positions beyond the text, so the end of the text or a full index stops
    // the wrap, not the limit.
    int last = wrapper.wrap(0, static_cast<std::int32_t>(text.size()) + 16);
    for (int i = capacity; i < capacity + 4; ++i)
        EXPECT_EQ(starts[static_cast<std::size_t>(i)], 0xFFFF)
            << "entry " << i << " written past the capacity";
    if (cut) *cut = wrapper.cutOffset();
    text.assign(buffer.data(), text.size());
    // last is an index, so last + 1 entries are valid.
    return {starts.begin(), starts.begin() + last + 1};
}

// In these cases a row breaks after its last blank, hyphen or control byte in front of the last
// column; without one it is filled to the width. In "abc defghi jkl" at width 10, the last column
// of row 0 falls on the "i" at offset 9, so the row goes back to the blank at 3 and row 1 starts
// at 4. In "abcdefghi jklm" the blank is itself in the last column and nothing earlier offers a
// break, so ten characters stay and row 1 starts at 10.
const WrapCase wrapCases[] = {
    {"three words", "abc defghi jkl", 10, {0, 4, 11}},
    {"ten letters then blank", "abcdefghij klm", 10, {0, 10}},
    {"blank in the last column stays", "abcdefghi jklm", 10, {0, 10}},
    {"hyphen across the last column", "abcd-efghijk", 10, {0, 5}},
    {"word ending in the last column breaks earlier", "ab cdefghij", 10, {0, 3}},
    {"blanks beyond the break start the next row", "abcdefgh   xy", 10, {0, 9}},
    {"paragraph of exactly the width", "abcdefghij\n", 10, {0, 10, 11}},
    {"newline in the last column", "abcdefghi\nx", 10, {0, 10}},
    {"single newline", "\n", 10, {0, 1}},
    {"final newline gives an empty row", "ab\ncd\n", 10, {0, 3, 6}},
    {"no break opportunity", "abcdefghijklmnopqrstuvwxy", 10, {0, 10, 20}},
    {"tab counts as a blank", "abcd\tefghijk", 10, {0, 5}},
    {"long rows",
     std::string(20, 'a') + "-" + std::string(30, 'b') + " " + std::string(10, 'c'),
     40,
     {0, 21, 52}},
    {"high bytes and a control byte in a long row",
     std::string(12, '\xE9') + "\x01" + std::string(30, '\xFF'),
     20,
     {0, 13, 33}},
    {"blank right before the last column", std::string(18, 'a') + " " + std::string(9, 'b'), 20, {0, 19}},
};

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, RowStarts) {
    const WrapCase& c = GetParam();
    // A copy, because wrapAll writes to its argument and the parameter is const.
    std::string text = c.text;
    EXPECT_EQ(wrapAll(text, c.width), c.starts);
}

TEST_P(WrapTable, NoRowIsWiderThanTheWindow) {
    const WrapCase& c = GetParam();
    std::string text = c.text;
    auto starts = wrapAll(text, c.width);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // The last row has no successor, so it ends with the text. A newline counts towards the
        // width of its row.
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        EXPECT_LE(end - starts[i], static_cast<std::size_t>(c.width)) << "row " << i;
        // A row ends with a newline only as its last character.
        auto nl = text.find('\n', starts[i]);
        if (nl != std::string::npos && nl < end) {
            EXPECT_EQ(nl, end - 1) << "row " << i;
        }
    }
}

// Test names may hold only letters, digits and underscores, so the blanks in the case names are
// replaced.
INSTANTIATE_TEST_SUITE_P(Width, WrapTable, ::testing::ValuesIn(wrapCases), [](const auto& test) {
    std::string n = test.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(RowWrapper, ControlCharactersBecomeBlanksInTheBuffer) {
    // The literal is split because the "d" would otherwise be read as another digit of the hex
    // escape before it.
    std::string text =
        "a\tb\rc\x1A"
        "d\x01\n";
    wrapAll(text, 10);
    EXPECT_EQ(text, "a b c d \n");
}

// A buffer of size bytes holding text, and a row index of capacity entries
// that begins with known (the rest 0), wrapped at width 10.
struct Wrapping {
    Wrapping(const std::string& text, std::size_t size, std::vector<std::uint16_t> known,
             std::uint16_t capacity)
        : buffer(withText(text, size)),
          starts(sized(std::move(known), capacity)),
          wrapper(buffer.data(), static_cast<std::uint16_t>(buffer.size()), starts.data(), capacity, 10) {}
    static std::vector<char> withText(const std::string& text, std::size_t size) {
        // The zero fill terminates the text, provided the text is shorter than size.
        std::vector<char> b(size, 0);
        std::memcpy(b.data(), text.data(), text.size());
        return b;
    }
    static std::vector<std::uint16_t> sized(std::vector<std::uint16_t> v, std::uint16_t capacity) {
        v.resize(capacity, 0);
        return v;
    }

    // The wrapper is built from pointers into these two vectors, so both must be declared before
    // it and must not be resized afterwards.
    std::vector<char> buffer;
    std::vector<std::uint16_t> starts;
    RowWrapper wrapper;
};

TEST(RowWrapper, EmptyTextGivesNoRowsBeyondTheFirst) {
    Wrapping w("", 4, {0, 9, 9, 9}, 4);
    EXPECT_EQ(w.wrapper.wrap(0, 16), 0);
    // The 9 put there beforehand is still in place, so wrapping an empty text wrote no second
    // start.
    EXPECT_EQ(w.starts[1], 9);
}

TEST(RowWrapper, StopsAtTheLimit) {
    Wrapping w("aaaa bbbb cccc dddd eeee ffff", 64, {0}, 16);
    // Row 0 is "aaaa "; the positions scanned again after its break do not
    // count, so 12 positions reach into row 1 but not to its end.
    EXPECT_EQ(w.wrapper.wrap(0, 12), 1);
    EXPECT_EQ(w.starts[1], 5);
}

TEST(RowWrapper, StartsFromAGivenRow) {
    Wrapping w("xx\nabc defghi jkl", 64, {0, 3}, 16);
    // Row 1 is taken from the index as starting at 3, and the starts after it are offsets in the
    // whole buffer: 4 + 3 = 7 and 11 + 3 = 14. The result, too, counts from row 0.
    EXPECT_EQ(w.wrapper.wrap(1, 100), 3);
    EXPECT_EQ(w.starts[2], 7);
    EXPECT_EQ(w.starts[3], 14);
}

TEST(RowWrapper, NeverWritesPastTheCapacity) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "p\n";
    std::uint16_t cut = 0;
    // Paragraphs of two characters start at 0, 2, 4 and so on. Eight entries hold the starts up to
    // 14, and the start that found no entry, 16, becomes the cut offset.
    auto starts = wrapAll(text, 10, 8, &cut);
    ASSERT_EQ(starts.size(), 8u);
    EXPECT_EQ(starts.back(), 14);
    EXPECT_EQ(cut, 16);  // the ninth paragraph found no entry
}

TEST(RowWrapper, FitsExactlyWithoutACut) {
    std::string text = "p\np\np";
    // Preset to something other than 0, so that the check below proves the value was written; 0
    // means that nothing was cut.
    std::uint16_t cut = 1;
    auto starts = wrapAll(text, 10, 3, &cut);
    EXPECT_EQ(starts, (std::vector<std::uint16_t>{0, 2, 4}));
    EXPECT_EQ(cut, 0);
}

}  // namespace
