/*
 * Walks a text word by word and stops at each one the host's dictionary rejects. next() goes on
 * from position and leaves its find in current, start and length, with position already behind the
 * word, so the caller may ignore it, replace it or just call next() again. Replacements note their
 * change of length in shifts, from which mapOffset() carries old offsets over.
 */
#include "editor/spell_walk.h"

#include <algorithm>
#include <cstring>

#include "config/settings.h"
#include "editor/message.h"
#include "host/host_services.h"

SpellWalk::SpellWalk(Message& t) : text(t) {}

bool SpellWalk::isLetter(std::uint8_t c) {
    // Code page 437: Ç..Ü, á..Ñ and ß.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0x9A) ||
           (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

namespace {

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool isWordByte(std::uint8_t c) { return SpellWalk::isLetter(c) || isDigit(c); }

}  // namespace

std::uint16_t SpellWalk::readWord(std::uint16_t p, bool& usable) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.buffer);
    std::uint16_t end = p;
    bool digit = false;
    for (;;) {
        while (end < text.length && isWordByte(b[end])) digit = isDigit(b[end++]) || digit;
        // don't, o'clock: the apostrophe between two letters is the word's.
        if (end + 1 < text.length && b[end] == '\'' && isWordByte(b[end + 1]) && end > p) {
            ++end;
            continue;
        }
        break;
    }
    int n = end - p;
    // One byte of wordSize is for the zero. An unusable word leaves current alone, but its end is
    // still returned so that next() passes over all of it.
    usable = !digit && n < Spelling::wordSize;
    if (usable) {
        std::memcpy(current, text.buffer + p, static_cast<std::size_t>(n));
        current[n] = '\0';
    }
    return end;
}

bool SpellWalk::ignored(const char* w) const {
    return std::any_of(ignoredWords.begin(), ignoredWords.end(),
                       [w](const std::string& s) { return s == w; });
}

bool SpellWalk::next() {
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.buffer);
    while (position < text.length) {
        // Brings the position's row into the index and the window.
        text.setCursorOffset(position);
        std::int16_t row = text.currentRow();
        std::uint16_t rowStart = text.rows.rowStart(row);
        // The text's last row counts the terminating position, so rowEnd can be one past length;
        // the inner loop therefore tests both.
        std::uint16_t rowEnd = static_cast<std::uint16_t>(rowStart + text.rows.rowLength(row, text.length));
        if (rowEnd <= position) rowEnd = static_cast<std::uint16_t>(position + 1);  // never stand still
        if (Message::quoteMarkLength(text.buffer + rowStart, rowEnd - rowStart) > 0) {
            position = rowEnd;
            continue;
        }
        std::uint16_t p = position;
        while (p < rowEnd && p < text.length) {
            bool startsWord = isWordByte(b[p]) && (p == 0 || !isWordByte(b[p - 1]));
            if (!startsWord) {
                ++p;
                continue;
            }
            bool usable = false;
            std::uint16_t end = readWord(p, usable);
            if (usable && !ignored(current)) {
                ++checked;
                if (!HostSpellCheck(current)) {
                    start = p;
                    length = end - p;
                    position = end;
                    text.setCursorOffset(start);
                    text.needsRedraw = true;
                    return true;
                }
            }
            p = end;
        }
        // A word broken across rows is read to its real end, so p may already lie beyond this row.
        position = std::max(p, rowEnd);
    }
    length = 0;
    return false;
}

void SpellWalk::skip() {}

void SpellWalk::ignoreAll() {
    if (!ignored(current)) ignoredWords.emplace_back(current);
}

bool SpellWalk::replace(const char* with) {
    if (!text.editable || length == 0) return false;
    std::uint16_t from = start;
    std::uint16_t before = text.length;
    text.setCursorOffset(from);
    for (int i = 0; i < length; ++i) text.deleteChar();
    // In overwrite mode the typed letters would replace the text behind the deleted word.
    bool insertMode = theSettings->insertMode;
    theSettings->insertMode = true;
    for (const char* c = with; *c != '\0'; ++c)
        if (!text.insertChar(static_cast<std::uint8_t>(*c))) break;
    theSettings->insertMode = insertMode;
    // Taken from the real lengths, so it also holds when typing stopped at a refused character.
    int by = text.length - before;
    if (by != 0) shifts.push_back({from, by});
    position = text.cursorOffset();
    length = 0;
    text.needsRedraw = true;
    return true;
}

// Each shift was made where the text stood after the ones before it.
std::uint16_t SpellWalk::mapOffset(std::uint16_t offset) const {
    // With 5 letters at 10 replaced by 2, by is -3: offset 20 becomes 17, while 11, inside the old
    // word, would become 8 and is held at 10.
    int at = offset;
    for (const Shift& s : shifts)
        if (s.at < at) at = std::max<int>(s.at, at + s.by);
    return static_cast<std::uint16_t>(std::clamp<int>(at, 0, text.length));
}
