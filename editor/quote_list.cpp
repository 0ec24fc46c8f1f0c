#include "editor/quote_list.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/quote_marks.h"
#include "host/dos_file.h"
#include "host/key_codes.h"
#include "terminal/shadow_window.h"

QuoteList::QuoteList(ShadowWindow* shown) : window(shown) {}

QuoteList::~QuoteList() {
    for (int i = 0; i < capacity; ++i) std::free(lines[i]);
    std::free(lines);
}

bool QuoteList::grow() {
    if (capacity >= maxLines) return false;
    int newCapacity = lines == nullptr ? growth : (count / growth + 1) * growth;
    void* p = std::realloc(lines, sizeof(char*) * static_cast<std::size_t>(newCapacity));
    if (p == nullptr) return false;
    lines = static_cast<char**>(p);
    for (int i = count; i < newCapacity; ++i) lines[i] = nullptr;
    capacity = static_cast<std::int16_t>(newCapacity);
    return true;
}

void QuoteList::append(const char* s) {
    if (count == capacity && !grow()) return;
    std::free(lines[count]);
    lines[count] = nullptr;
    if (s == nullptr) return;
    std::size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy == nullptr) return;
    std::memcpy(copy, s, n);
    lines[count++] = copy;
}

const char* QuoteList::lineAt(std::int32_t i) const { return i >= 0 && i < count ? lines[i] : nullptr; }

bool QuoteList::popLast(char* dest) {
    if (count == 0) return false;
    --count;
    char* line = lines[count];
    if (line == nullptr) return false;
    std::size_t n = std::strlen(line);
    if (n >= popSize) n = popSize - 1;
    std::memcpy(dest, line, n);
    dest[n] = '\0';
    std::free(line);
    lines[count] = nullptr;
    return true;
}

void QuoteList::removeFirst() {
    if (count <= 0) return;
    std::free(lines[0]);
    std::memmove(lines, lines + 1, sizeof(char*) * static_cast<std::size_t>(count - 1));
    --count;
    lines[count] = nullptr;
}

bool QuoteList::loadFile(const char* path) {
    DosFile file;
    if (!file.open(path, "rt")) return false;
    char part[lineSize];
    std::string line;
    while (file.gets(part, lineSize) != nullptr) {
        line += part;
        if (line.empty() || line.back() != '\n') continue;  // the line goes on in the next part
        appendLine(line);
        line.clear();
    }
    if (!line.empty()) appendLine(line);  // the last line, without a line end
    append("");
    file.close();
    return true;
}

// Each line is copied into the text as a row of its own, in front of the
// cursor's row, which the cursor then stays on. A line longer than a row
// would be wrapped there, and the next copy would land inside it; so it
// goes in as pieces that each fit a row, broken after whole words, and the
// quote mark of a quoted line starts every piece.
void QuoteList::appendLine(const std::string& line) {
    // Each piece and its line end fill at most one text row, as wide as the
    // window the pane lies in.
    std::size_t limit = window != nullptr && window->width > 1 ? window->width - 1u : lineSize - 1u;
    for (const std::string& row : QuoteMarks::rowsOf(line, limit)) append(row.c_str());
}

bool QuoteList::pageUp() {
    std::int32_t i0 = currentIndex();
    if (i0 == 0) return false;
    for (int n = 0; n < paneHeight; ++n) {
        if (top > 0)
            --top;
        else if (cursor > 0)
            --cursor;
    }
    return currentIndex() != i0;
}

bool QuoteList::pageDown() {
    std::int32_t i0 = currentIndex();
    if (count - 1 <= i0) return false;
    for (int n = 0; n < paneHeight; ++n) {
        if (count - 1 > top) ++top;
    }
    return currentIndex() != i0;
}

bool QuoteList::lineUp() {
    if (cursor > 0) {
        --cursor;
        return true;
    }
    std::int32_t t = top;
    if (!pageUp()) return false;
    cursor = t - 1 - top;
    return true;
}

bool QuoteList::lineDown() {
    if (currentIndex() + 1 >= count) return true;
    if (cursor < paneHeight - 1) {
        ++cursor;
        return true;
    }
    if (!pageDown()) return false;
    cursor = 0;
    return true;
}

void QuoteList::follow(std::uint8_t row, std::uint8_t height) {
    paneRow = row;
    paneHeight = height;
    std::int32_t last = paneHeight > 0 ? paneHeight - 1 : 0;
    if (cursor > last) {
        top += cursor - last;
        cursor = last;
    }
    dirty = true;
}

void QuoteList::draw() {
    if (open) {
        for (int r = 0; r < paneHeight; ++r) {
            const char* line = lineAt(top + r);
            window->setRow(static_cast<std::uint8_t>(paneRow + r), line != nullptr ? line : "", color);
        }
    }
    dirty = false;
}

void QuoteList::placeCursor() { window->gotoXY(0, static_cast<std::uint8_t>(paneRow + cursor)); }

namespace {

// True when the pane must be drawn again.
constexpr KeyBinding<QuoteList> paneKeys[] = {
    {"line up", {Key::up, Key::ctrlE}, [](QuoteList& q) { return q.lineUp(); }},
    {"line down", {Key::down, Key::ctrlX}, [](QuoteList& q) { return q.lineDown(); }},
    {"page up", {Key::pageUp, Key::ctrlR}, [](QuoteList& q) { return q.pageUp(); }},
    {"page down", {Key::pageDown, Key::ctrlC}, [](QuoteList& q) { return q.pageDown(); }},
};

}  // namespace

std::span<const KeyBinding<QuoteList>> QuoteList::keyBindings() { return paneKeys; }

KeyCode QuoteList::handleKey(KeyCode k) {
    const KeyBinding<QuoteList>* binding = findBinding(keyBindings(), k);
    if (binding == nullptr) return k;
    dirty = binding->run(*this);
    return 0;
}
