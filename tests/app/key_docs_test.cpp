// Every key a caller can use, as the key tables bind it, is written in the
// help file, the README's key table and the manual page.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/application.h"
#include "editor/message_editor.h"
#include "editor/quote_list.h"
#include "editor/text.h"
#include "host/key_codes.h"
#include "host/key_decoder.h"
#include "tests/support/file_contents.h"

namespace {

const std::string source = std::string(QUORVEX_SOURCE_DIR) + "/";
const char* const whereKeysAreWritten =
    "a caller's key is written in dist/Quorvex.HLP, the Keys table of README.md and KEYS in "
    "packaging/quorvex.1.in";

// A key as the documents name it; empty for a key no caller can send.
std::string keyName(KeyCode k) {
    struct Named {
        KeyCode key;
        const char* name;
    };
    // Searched before the control-letter rule below, so a key listed here goes by this name even
    // if its code is also that of a control letter. Two keys may share a name, as rubout and del
    // do.
    static const Named names[] = {
        {Key::backspace, "Backspace"},
        {Key::enter, "Enter"},
        {Key::escape, "Esc"},
        {Key::rubout, "Del"},
        {Key::up, "Up"},
        {Key::down, "Down"},
        {Key::left, "Left"},
        {Key::right, "Right"},
        {Key::home, "Home"},
        {Key::end, "End"},
        {Key::pageUp, "PgUp"},
        {Key::pageDown, "PgDn"},
        {Key::insert, "Ins"},
        {Key::del, "Del"},
        {Key::f1, "F1"},
        {Key::f3, "F3"},
        {Key::f4, "F4"},
        {Key::f7, "F7"},
        {Key::ctrlLeft, "Ctrl-Left"},
        {Key::ctrlRight, "Ctrl-Right"},
        {Key::ctrlHome, "Ctrl-Home"},
        {Key::ctrlEnd, "Ctrl-End"},
    };
    for (const Named& n : names)
        if (n.key == k) return n.name;
    // Control codes run from 1 for A, so code 14 gives 'A' + 13, "Ctrl-N".
    if (k >= Key::ctrlA && k <= Key::ctrlZ) return std::string("Ctrl-") + static_cast<char>('A' + k - 1);
    // Any other key is either typed text or one only the local keyboard sends.
    EXPECT_TRUE(k > 0xFF && !KeyDecoder::caller.sends(k)) << "no name for the caller's key " << k;
    // The empty name makes the documents test skip the key, but the expectation above has by then
    // failed for one a caller can send. A newly bound key of that kind needs a row in the table.
    return "";
}

struct Bound {
    KeyCode key;
    std::string what;
};

// Target is deduced from the span, so a table has to be passed as a span; an array would not
// convert.
template <typename Target>
void collect(std::span<const KeyBinding<Target>> table, std::vector<Bound>& into) {
    // A 0 among a binding's keys is an empty slot, not a key.
    for (const KeyBinding<Target>& b : table)
        for (KeyCode k : b.keys)
            if (k != 0) into.push_back({k, b.what});
}

// A new key table has to be collected here too, or its keys go unchecked. A key bound in several
// tables stays in the list once for each, with its own description for the failure message.
std::vector<Bound> callersKeys() {
    std::vector<Bound> all;
    collect(Text::keyBindings(), all);
    collect(QuoteList::keyBindings(), all);
    collect(MessageEditor::textFocusBindings(), all);
    collect(MessageEditor::paneFocusBindings(), all);
    collect(Application::commandBindings(), all);
    std::vector<Bound> caller;
    for (const Bound& b : all)
        if (b.key <= 0xFF || KeyDecoder::caller.sends(b.key)) caller.push_back(b);
    return caller;
}

// The name stands alone: "Up" is not found in "PgUp", nor "Ctrl-E" in "Ctrl-End".
bool names(const std::string& text, const std::string& name) {
    // The cast matters because isalnum is undefined for negative values, which a plain char above
    // 0x7F can have.
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    // A rejected match only moves the search on by one: for "Up" in "PgUp, Up" the match at 2
    // fails on the g before it, and the one at 6 succeeds.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        bool before = at == 0 || !word(text[at - 1]);
        std::size_t end = at + name.size();
        bool after = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (before && after) return true;
    }
    return false;
}

// The result includes the opening marker but not the closing one. Without a closing marker it runs
// to the end of the text; without an opening one the test fails and the result is empty.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    std::size_t start = text.find(from);
    EXPECT_NE(start, std::string::npos) << from;
    if (start == std::string::npos) return "";
    std::size_t end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct Document {
    const char* name;
    std::string keys;  // the part that lists the keys
};

std::vector<Document> documents() {
    // The help file as shown: no colour codes, "^X" as Ctrl-X.
    std::string help = fileContents(source + "dist/Quorvex.HLP");
    // Anything after the end-of-file character is not shown, so a key named only there does not
    // count. Without that character the whole text is kept.
    help = help.substr(0, help.find('\x1a'));
    // Colour codes end in a letter, which would otherwise touch the key name after it and hide it
    // from names().
    help = std::regex_replace(help, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
    help = std::regex_replace(help, std::regex("\\^([A-Z][a-z])"), "Ctrl-$1");
    std::string readme = between(fileContents(source + "README.md"), "| Key | Does |", "\n\n");
    std::string manual = between(fileContents(source + "packaging/quorvex.1.in"), ".SH KEYS", "\n.SH ");
    return {{"dist/Quorvex.HLP", help}, {"README.md", readme}, {"packaging/quorvex.1.in", manual}};
}

TEST(KeyDocs, EveryKeyACallerCanUseIsWrittenInEachDocument) {
    std::vector<Bound> keys = callersKeys();
    // Guards against empty tables, with which the loops below would pass without checking
    // anything.
    ASSERT_GT(keys.size(), 40u);
    for (const Document& doc : documents()) {
        // Stops at a document whose key section was not found, rather than reporting every key as
        // missing from it.
        ASSERT_FALSE(doc.keys.empty()) << doc.name;
        for (const Bound& b : keys) {
            std::string name = keyName(b.key);
            if (name.empty()) continue;
            EXPECT_TRUE(names(doc.keys, name))
                << name << " (" << b.what << ") is missing from " << doc.name << "; " << whereKeysAreWritten;
        }
    }
}

// A hyphen before a name joins it to a longer one, which rules out "Left" in "Ctrl-Left"; a slash
// separates, so "Ctrl-C" is found after "Ctrl-R/".
TEST(KeyDocs, ANameIsFoundOnlyAsAWholeKey) {
    EXPECT_TRUE(names("PgUp, Up", "Up"));
    EXPECT_FALSE(names("PgUp", "Up"));
    EXPECT_FALSE(names("Ctrl-End", "Ctrl-E"));
    EXPECT_FALSE(names("Ctrl-Left", "Left"));
    EXPECT_TRUE(names("Ctrl-R/Ctrl-C", "Ctrl-C"));
}

}  // namespace
