#include "editor/quote_list.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/message.h"
#include "host/dos_file.h"
#include "host/key_codes.h"
#include "terminal/shadow_window.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where a piece of s that may reach up to position limit breaks: at the
// last blank after position keep; 0 when there is none.
std::size_t breakBefore(const std::string& s, std::size_t keep, std::size_t limit) {
    for (std::size_t at = limit; at > keep; --at)
        if (isBlank(s[at])) return at;
    return 0;
}

}  // namespace

QuoteList::QuoteList(ShadowWindow* shown) : window(shown) {}

QuoteList::~QuoteList() {
    for (int i = 0; i < capacity; ++i) std::free(lines[i]);
    std::free(lines);
}

bool QuoteList::grow() {
    if (capacity >= maxLines) return false;
    int newCapacity = lines == nullptr ? growth : (count / growth + 1) * growth;
    void* p = std::realloc(lines, sizeof(char*) * newCapacity);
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
    std::memmove(lines, lines + 1, sizeof(char*) * (count - 1));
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
    bool ended = line.back() == '\n';
    std::size_t end = line.size() - (ended ? 1 : 0);
    // Each piece and its line end fill at most one text row, as wide as the
    // window the pane lies in.
    std::size_t limit = window != nullptr && window->width > 1 ? window->width - 1u : lineSize - 1u;
    if (end <= limit) {
        append(line.c_str());
        return;
    }
    auto mark = static_cast<std::size_t>(Message::quoteMarkLength(line.data(), static_cast<int>(end)));
    // A piece must have room for more than the mark it repeats.
    std::string prefix = mark > 0 && mark + 2 <= limit ? line.substr(0, mark) + " " : std::string();
    std::string lead;         // what the piece starts with: nothing, then the prefix
    std::size_t begin = 0;    // where the words of the piece start in line
    std::size_t keep = mark;  // a break never falls inside the mark
    while (lead.size() + (end - begin) > limit) {
        std::size_t room = limit - lead.size();
        std::size_t at = breakBefore(line, begin + keep, begin + room);
        std::size_t stop = at == 0 ? begin + room : at;
        std::size_t last = stop;
        while (last > begin && isBlank(line[last - 1])) --last;
        append((lead + line.substr(begin, last - begin) + "\n").c_str());
        begin = stop;
        while (begin < end && isBlank(line[begin])) ++begin;
        lead = prefix;
        keep = 0;
    }
    append((lead + line.substr(begin, end - begin) + (ended ? "\n" : "")).c_str());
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
