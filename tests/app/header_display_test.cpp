/*
 * Runs the whole editor once per case against a scripted host and judges the header by what
 * reached the console, the printed text or the wire. A test first writes the inputs it needs (the
 * INI sections that place the fields, MSGINF with their texts, a template), then scripts keys by
 * tick and sets how long to hold, and only then calls runEditor. Screen rows are read after the
 * run, or kept in snaps by an atTick hook where a moment in between matters.
 */
#include "app/header_display.h"

#include "app_fixture.h"

namespace apptest {
namespace {

// Rows and columns count from 0. SUBJECT is placed to overrun on purpose: 20 cells from column 70
// would end at 89 on an 80-column screen.
const std::string fields =
    "[FROM]\nROW = 1\nCOLUMN = 6\nLENGTH = 20\nFOREGROUND = +WHITE\nBACKGROUND = BLUE\n"
    "[SUBJECT]\nROW = 2\nCOLUMN = 70\nLENGTH = 20\n"
    "[INSERTMODE]\nROW = 0\nCOLUMN = 60\nLENGTH = 8\n"
    "[RAWKEYS]\nROW = 0\nCOLUMN = 70\nLENGTH = 8\n"
    "[TEXTWINDOW]\nROW = 4\n";
// One value a line: the first is the FROM text, shown with its underscore as a blank, and the
// third is the subject.
const std::string info = "John_Doe\nSysop\nA very long subject line\n42\nLocal_Area\nN\n";

std::string padTo(std::string s, std::size_t col) {
    s.resize(col, ' ');
    return s;
}

struct TemplateCase {
    const char* name;
    bool english;
    bool program;
    std::string top;  // row 0 before the status fields
};

using HeaderTemplateTest = AppCaseTest<TemplateCase>;

TEST_P(HeaderTemplateTest, DrawsFieldsOverTheTemplate) {
    const TemplateCase& c = GetParam();
    ini(fields);
    put("MSGINF", info);
    if (c.english) put("English.HED", "ENGLISH TEMPLATE\r\nFrom:\r\nSubj:");
    if (c.program) put("Quorvex.HED", "PROGRAM TEMPLATE\r\nFrom:\r\nSubj:");
    holdUntil(10);
    runEditor();
    bool shown = c.english || c.program;
    // "INS-ON" is 6 characters, so 4 blanks lead to column 70, where RAWKEYS starts.
    EXPECT_EQ(row(0), padTo(c.top, 60) + "INS-ON    RAW-OFF");
    EXPECT_EQ(row(1), padTo(shown ? "From:" : "", 6) + "John Doe");
    // Nine characters fill columns 70 to 78, and the next check wants column 79 still blank.
    EXPECT_EQ(row(2), padTo(shown ? "Subj:" : "", 70) + "A very lo") << "cut before the last column";
    EXPECT_EQ(host.console().cell(79, 2).ch, ' ');
    // All 20 cells count, not just the 8 of the name: 0x1F is bright white on blue.
    for (int col = 6; col < 26; ++col) EXPECT_EQ(host.console().cell(col, 1).attr, 0x1F) << "column " << col;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderTemplateTest,
                         ::testing::Values(TemplateCase{"LanguageTemplateFirst", true, true,
                                                        "ENGLISH TEMPLATE"},
                                           TemplateCase{"ProgramTemplate", false, true, "PROGRAM TEMPLATE"},
                                           TemplateCase{"NoTemplate", false, false, ""}),
                         CaseName());

// A field's padding goes out only where the template shows something else
// than blanks in the field's background; either way the field's cells end
// blank in it.
struct PaddingCase {
    const char* name;
    std::string templateRow;  // row 1 of the template
    bool paddingSent;
};

using FieldPaddingTest = AppCaseTest<PaddingCase>;

TEST_P(FieldPaddingTest, BlanksTheFieldOnlyWhereNeeded) {
    const PaddingCase& c = GetParam();
    ini(fields);
    put("MSGINF", info);
    // The line break leaves row 0 empty, so templateRow lands on row 1, under the FROM field.
    put("Quorvex.HED", "\x1b[0;37;40m\r\n" + c.templateRow + "\x1b[0m\r\n");
    holdUntil(10);
    runEditor();
    EXPECT_EQ(row(1), "From: John Doe");
    for (int col = 6; col < 26; ++col)
        EXPECT_EQ(host.console().cell(col, 1).attr & 0xF0, 0x10) << "column " << col;
    // The screen ends up alike in every case, so only the wire tells whether padding was sent: 20
    // cells less the 8 of "John Doe" leave 12 blanks.
    EXPECT_EQ(host.wire.find("John Doe" + std::string(12, ' ')) != std::string::npos, c.paddingSent);
}

// Background 44 is the field's blue and 41 is red. In the last case "From:" and 20 blanks fill
// columns 0 to 24, which puts the x at column 25, the field's last cell, so a comparison that
// stops one cell early fails here.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldPaddingTest,
    ::testing::Values(
        PaddingCase{"BlanksInItsBackground", "\x1b[0;37;44mFrom:" + std::string(70, ' '), false},
        PaddingCase{"TextUnderThePadding", "\x1b[0;37;44mFrom: " + std::string(20, 'x'), true},
        PaddingCase{"BlanksInAnotherBackground", "\x1b[0;37;41mFrom:" + std::string(70, ' '), true},
        PaddingCase{"TextAtTheFieldsEndOnly",
                    "\x1b[0;37;44mFrom:" + std::string(20, ' ') + "x" + std::string(50, ' '), true}),
    CaseName());

// MSGINF is present, so it is the missing field positions that keep the name out.
TEST_F(AppTest, FieldsAreSkippedWithoutAnIniFile) {
    put("MSGINF", info);
    holdUntil(10);
    runEditor();
    EXPECT_EQ(host.printed.find("John Doe"), std::string::npos);
    EXPECT_EQ(host.printed.find("INS-ON"), std::string::npos);
}

// The status fields are sent again only when their state changed since
// they were last drawn.
struct StatusFieldCase {
    const char* name;
    std::vector<std::pair<std::int32_t, KeyCode>> presses;
    std::size_t insOn, insOff, rawOn, rawOff;  // times each text went out
};

using StatusFieldTest = AppCaseTest<StatusFieldCase>;

TEST_P(StatusFieldTest, RedrawsOnlyWhatChanged) {
    const StatusFieldCase& c = GetParam();
    ini(fields);
    pressAt(c.presses);
    holdUntil(40);
    runEditor();
    // Neither text of a pair contains the other, so the counts stay separate.
    EXPECT_EQ(count(host.wire, "INS-ON"), c.insOn);
    EXPECT_EQ(count(host.wire, "INS-OFF"), c.insOff);
    EXPECT_EQ(count(host.wire, "RAW-ON"), c.rawOn);
    EXPECT_EQ(count(host.wire, "RAW-OFF"), c.rawOff);
}

// The counts include the first drawing, which sends INS-ON and RAW-OFF once each. Two presses in
// one pass cancel out before anything is drawn; ten ticks apart they send INS-OFF and then INS-ON
// again, giving 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusFieldTest,
    ::testing::Values(StatusFieldCase{"Idle", {}, 1, 0, 0, 1},
                      StatusFieldCase{"InsertOnce", {{10, Key::insert}}, 1, 1, 0, 1},
                      StatusFieldCase{
                          "InsertTwiceInOnePass", {{10, Key::insert}, {10, Key::insert}}, 1, 0, 0, 1},
                      StatusFieldCase{"InsertTwiceApart", {{10, Key::insert}, {20, Key::insert}}, 2, 1, 0, 1},
                      StatusFieldCase{"RawKeysAlone", {{10, Key::altK}}, 1, 0, 1, 1},
                      // A full redraw draws every field over the template, then the two
                      // status fields once more, as their shown states were reset.
                      StatusFieldCase{"RedrawDrawsBoth", {{10, Key::ctrlL}}, 3, 0, 0, 3}),
    CaseName());

// A shorter text after a longer one leaves nothing of the longer behind.
TEST_F(AppTest, StatusFieldShorterTextBlanksTheRestOfTheLonger) {
    ini(fields);
    host.pressLocal(Key::insert, 10);
    host.pressLocal(Key::insert, 20);
    holdUntil(30);
    // Tick 15 lies between the two presses, while the longer "INS-OFF" is showing; a leftover from
    // it would later read "INS-ONF".
    atTick[15] = [this] { snaps[15] = row(0); };
    runEditor();
    EXPECT_EQ(snaps[15].substr(60), "INS-OFF   RAW-OFF");
    EXPECT_EQ(row(0).substr(60), "INS-ON    RAW-OFF");
}

// The text window starts at row 4 and "ab" leaves the cursor at column 2, so drawing RAW-ON on row
// 0 has to put it back there.
TEST_F(AppTest, StatusFieldUpdateLeavesTheCursorInTheText) {
    ini(fields);
    host.typeCaller("ab");
    host.pressLocal(Key::altK, 10);
    holdUntil(20);
    runEditor();
    EXPECT_EQ(row(0).substr(70), "RAW-ON");
    EXPECT_EQ(host.console().cursorCol(), 2);
    EXPECT_EQ(host.console().cursorRow(), 4);
}

}  // namespace
}  // namespace apptest
