/*
 * Pins key constants to the numbers a PC keyboard delivers. A character key is its ASCII code in
 * the low byte; an extended key has a zero low byte and its scan code in the high byte, hence the
 * shifts by 8 throughout. Keys whose codes run in order are computed from the first of their row
 * or block, the irregular ones are listed singly, and a last test covers the lookup from key to
 * Alt function number.
 */
#include "host/key_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every other test names its keys, so a wrong number here would pass them
// all while the host's keys go astray: the codes are checked against the
// keyboard itself.

TEST(KeyCodes, ControlCharactersAreTheirLetterLessAt) {
    struct Case {
        KeyCode key;
        char letter;
    } cases[] = {
        {Key::ctrlA, 'A'}, {Key::ctrlB, 'B'},  {Key::ctrlC, 'C'},     {Key::ctrlD, 'D'}, {Key::ctrlE, 'E'},
        {Key::ctrlF, 'F'}, {Key::ctrlG, 'G'},  {Key::backspace, 'H'}, {Key::tab, 'I'},   {Key::ctrlJ, 'J'},
        {Key::ctrlK, 'K'}, {Key::ctrlL, 'L'},  {Key::enter, 'M'},     {Key::ctrlN, 'N'}, {Key::ctrlO, 'O'},
        {Key::ctrlP, 'P'}, {Key::ctrlQ, 'Q'},  {Key::ctrlR, 'R'},     {Key::ctrlS, 'S'}, {Key::ctrlT, 'T'},
        {Key::ctrlU, 'U'}, {Key::ctrlV, 'V'},  {Key::ctrlW, 'W'},     {Key::ctrlX, 'X'}, {Key::ctrlY, 'Y'},
        {Key::ctrlZ, 'Z'}, {Key::escape, '['},
    };
    // '@' is 0x40, so M gives 13, the code of Enter, and [ gives 0x1B, that of Escape.
    for (const Case& c : cases) EXPECT_EQ(c.key, c.letter - '@') << "Ctrl-" << c.letter;
    EXPECT_EQ(Key::rubout, 0x7F);
}

// The scan codes of the letter keys run along the keyboard's rows.
TEST(KeyCodes, AltLettersFollowTheKeyboardRows) {
    struct Row {
        const char* letters;
        int firstScan;
    } rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    // In alphabetical order, because the loop looks a key up by its letter's distance from A.
    const KeyCode byLetter[26] = {
        Key::altA, Key::altB, Key::altC, Key::altD, Key::altE, Key::altF, Key::altG, Key::altH, Key::altI,
        Key::altJ, Key::altK, Key::altL, Key::altM, Key::altN, Key::altO, Key::altP, Key::altQ, Key::altR,
        Key::altS, Key::altT, Key::altU, Key::altV, Key::altW, Key::altX, Key::altY, Key::altZ,
    };
    int seen = 0;
    for (const Row& r : rows) {
        for (int i = 0; r.letters[i] != '\0'; ++i, ++seen) {
            char letter = r.letters[i];
            EXPECT_EQ(byLetter[letter - 'A'], (r.firstScan + i) << 8) << "Alt-" << letter;
        }
    }
    // Guards the table itself: a letter dropped from a row would otherwise go unchecked without
    // any failure.
    EXPECT_EQ(seen, 26);
}

// F1..F10 run in one block per modifier; F11 and F12 came later, after all.
TEST(KeyCodes, FunctionKeysRunInBlocks) {
    // The last two entries of keys are F11 and F12, which do not continue the run of ten. Plain
    // F10 is 0x3B + 9 = 0x44, while F11 jumps to 0x85 and F12 follows it.
    struct Block {
        const char* name;
        const KeyCode keys[12];
        int firstScan;
        int f11Scan;
    } blocks[] = {
        {"plain",
         {Key::f1, Key::f2, Key::f3, Key::f4, Key::f5, Key::f6, Key::f7, Key::f8, Key::f9, Key::f10, Key::f11,
          Key::f12},
         0x3B,
         0x85},
        {"Shift",
         {Key::shiftF1, Key::shiftF2, Key::shiftF3, Key::shiftF4, Key::shiftF5, Key::shiftF6, Key::shiftF7,
          Key::shiftF8, Key::shiftF9, Key::shiftF10, Key::shiftF11, Key::shiftF12},
         0x54,
         0x87},
        {"Ctrl",
         {Key::ctrlF1, Key::ctrlF2, Key::ctrlF3, Key::ctrlF4, Key::ctrlF5, Key::ctrlF6, Key::ctrlF7,
          Key::ctrlF8, Key::ctrlF9, Key::ctrlF10, Key::ctrlF11, Key::ctrlF12},
         0x5E,
         0x89},
        {"Alt",
         {Key::altF1, Key::altF2, Key::altF3, Key::altF4, Key::altF5, Key::altF6, Key::altF7, Key::altF8,
          Key::altF9, Key::altF10, Key::altF11, Key::altF12},
         0x68,
         0x8B},
    };
    for (const Block& b : blocks) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(b.keys[i], (b.firstScan + i) << 8) << b.name << " F" << i + 1;
        EXPECT_EQ(b.keys[10], b.f11Scan << 8) << b.name << " F11";
        EXPECT_EQ(b.keys[11], (b.f11Scan + 1) << 8) << b.name << " F12";
    }
}

// The keypad's cursor and editing keys, and the codes Ctrl and Alt give them.
TEST(KeyCodes, CursorAndEditingKeys) {
    // The plain code is the key's own scan code, and Alt adds 0x50 to it: Home goes from 0x47 to
    // 0x97. Ctrl follows no such rule, as Home gives 0x77 but Up gives 0x8D, so each code is
    // written out.
    struct Case {
        const char* name;
        KeyCode plain, ctrl, alt;
        int scan, ctrlScan, altScan;
    } cases[] = {
        {"Home", Key::home, Key::ctrlHome, Key::altHome, 0x47, 0x77, 0x97},
        {"Up", Key::up, Key::ctrlUp, Key::altUp, 0x48, 0x8D, 0x98},
        {"PgUp", Key::pageUp, Key::ctrlPageUp, Key::altPageUp, 0x49, 0x84, 0x99},
        {"Left", Key::left, Key::ctrlLeft, Key::altLeft, 0x4B, 0x73, 0x9B},
        {"Right", Key::right, Key::ctrlRight, Key::altRight, 0x4D, 0x74, 0x9D},
        {"End", Key::end, Key::ctrlEnd, Key::altEnd, 0x4F, 0x75, 0x9F},
        {"Down", Key::down, Key::ctrlDown, Key::altDown, 0x50, 0x91, 0xA0},
        {"PgDn", Key::pageDown, Key::ctrlPageDown, Key::altPageDown, 0x51, 0x76, 0xA1},
        {"Ins", Key::insert, Key::ctrlInsert, Key::altInsert, 0x52, 0x92, 0xA2},
        {"Del", Key::del, Key::ctrlDel, Key::altDel, 0x53, 0x93, 0xA3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plain, c.scan << 8) << c.name;
        EXPECT_EQ(c.ctrl, c.ctrlScan << 8) << "Ctrl-" << c.name;
        EXPECT_EQ(c.alt, c.altScan << 8) << "Alt-" << c.name;
    }
}

TEST(KeyCodes, AltDigitsAndNoTwoNamesShareAnExtendedCode) {
    // In keyboard order, with 0 after 9: Alt-1 is 0x7800 and Alt-0 is 0x8100.
    const KeyCode digits[10] = {Key::alt1, Key::alt2, Key::alt3, Key::alt4, Key::alt5,
                                Key::alt6, Key::alt7, Key::alt8, Key::alt9, Key::alt0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(digits[i], (0x78 + i) << 8) << "digit key " << i + 1;
    // Starts with the digits, so a later key that shares a code with one of them is caught too.
    // For names such as altEscape, no other check here fixes a number; this one only shows that
    // they differ from the rest of the list.
    std::set<KeyCode> codes(std::begin(digits), std::end(digits));
    for (KeyCode k : {Key::altP,      Key::altK,           Key::altB,           Key::f1,      Key::home,
                      Key::up,        Key::pageUp,         Key::left,           Key::right,   Key::end,
                      Key::down,      Key::pageDown,       Key::insert,         Key::del,     Key::altF1,
                      Key::altF10,    Key::ctrlLeft,       Key::ctrlRight,      Key::ctrlEnd, Key::ctrlHome,
                      Key::altEscape, Key::altKeypadMinus, Key::ctrlPrintScreen})
        EXPECT_TRUE(codes.insert(k).second) << "code " << k << " named twice";
}

// The index counts from 0, so 0x6800 gives 0 and 0x7100 gives 9, and any other code gives -1.
// Ctrl-F10 is 0x6700, the code just below the block, and Alt-F11 sits apart at 0x8B00. The bare
// number 0x68 is the letter h: the scan code counts only in the high byte.
TEST(KeyCodes, AltFunctionIndexOnlyForAltF1ToAltF10) {
    struct Case {
        KeyCode key;
        int index;
    } cases[] = {
        {Key::altF1, 0},
        {Key::altF2, 1},
        {Key::altF9, 8},
        {Key::altF10, 9},
        {Key::altF11, -1},
        {Key::ctrlF10, -1},
        {Key::f1, -1},
        {Key::ctrlPrintScreen, -1},
        {static_cast<KeyCode>(Key::altF1 + 1), -1},  // low byte set: a character, not Alt-F1
        {0x68, -1},
        {0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Key::altFunctionIndex(c.key), c.index) << "code " << c.key;
}

}  // namespace
