/*
 * Draws a program's output on a libvterm terminal in memory, so that tests can read back text,
 * colours and the cursor. feed translates the bytes according to kind, input adjusts erase codes
 * when the terminal is not to erase in the current background, and write hands the result to vt.
 * Codes cut off between two feeds wait in avatarCode or pendingCode for the rest. Rows and columns
 * count from 0.
 */
#include "tests/e2e/caller_screen.h"

#include <string>

#include "host/ansi_colour.h"
#include "host/utf8_codec.h"

namespace {

// Bytes that follow ^V and the code byte, by code.
int avatarArgs(std::uint8_t code) {
    switch (code) {
    case 0x01: return 1;  // attribute
    case 0x08: return 2;  // row, column
    case 0x0A:
    case 0x0B: return 5;  // lines, top, left, bottom, right
    default: return 0;
    }
}

VTermScreenCallbacks screenCallbacks() {
    VTermScreenCallbacks callbacks{};
    callbacks.bell = [](void* user) {
        // user is the address of bellCount, as given to vterm_screen_set_callbacks.
        ++*static_cast<int*>(user);
        return 1;
    };
    return callbacks;
}

// libvterm keeps the pointer it is given, so this table has to outlive the screens.
const VTermScreenCallbacks callbacks = screenCallbacks();

}  // namespace

CallerScreen::CallerScreen(Kind k, int rows) : screenRows(rows), kind(k), vt(vterm_new(rows, cols)) {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &callbacks, &bellCount);
    vterm_screen_reset(screen, 1);
}

CallerScreen::~CallerScreen() { vterm_free(vt); }

void CallerScreen::resize(int rows) {
    // shows and dump loop up to screenRows, so it has to change together with the terminal's size.
    screenRows = rows;
    vterm_set_size(vt, rows, cols);
}

void CallerScreen::emit(std::uint8_t c, std::string& out) {
    // Control bytes and escape codes pass unchanged; vt reads UTF-8, so higher bytes must be
    // converted.
    if (c < 0x80)
        out += static_cast<char>(c);
    else
        Utf8Codec::appendCell(c, out);
}

void CallerScreen::feedAvatar(std::uint8_t c, std::string& out) {
    if (!inAvatar) {
        if (c == 0x16) {
            inAvatar = true;
            avatarCode.clear();
        } else if (c == 0x0C) {
            out += "\x1b[2J\x1b[H";
        } else {
            emit(c, out);
        }
        return;
    }
    avatarCode += static_cast<char>(c);
    auto code = static_cast<std::uint8_t>(avatarCode[0]);
    // Waits for the code byte and its arguments, so an argument equal to 0x16 or 0x0C is not taken
    // for a new code. The bytes 16 08 05 0A give ESC [5;10H once the last one is in.
    if (static_cast<int>(avatarCode.size()) < 1 + avatarArgs(code)) return;
    inAvatar = false;
    auto arg = [&](int i) { return static_cast<std::uint8_t>(avatarCode[static_cast<std::size_t>(i + 1)]); };
    switch (code) {
    case 0x01: {
        std::uint8_t a = arg(0) & 0x7F;
        // The leading 0 clears bold and blink left from before, since the attribute can only add
        // bold.
        out += "\x1b[0";
        if (a & 0x08) out += ";1";
        out += ';';
        out += std::to_string(30 + AnsiColour::fromPc(a));
        out += ';';
        out += std::to_string(40 + AnsiColour::fromPc(a >> 4));
        out += 'm';
        break;
    }
    case 0x02: out += "\x1b[5m"; break;
    case 0x03: out += "\x1b[A"; break;
    case 0x04: out += "\x1b[B"; break;
    case 0x05: out += "\x1b[D"; break;
    case 0x06: out += "\x1b[C"; break;
    case 0x07: out += "\x1b[K"; break;
    case 0x08: out += "\x1b[" + std::to_string(arg(0)) + ";" + std::to_string(arg(1)) + "H"; break;
    case 0x0A:
    case 0x0B: {
        // A band of whole rows; the editor never scrolls part of a row.
        out +=
            "\x1b"
            "7\x1b[" +
            std::to_string(arg(1)) + ";" + std::to_string(arg(3)) + "r";
        out += "\x1b[" + std::to_string(arg(0)) + (code == 0x0A ? "S" : "T");
        // The literal is split because the digit 8 would otherwise be read as part of the hex
        // escape.
        out +=
            "\x1b[r\x1b"
            "8";
        break;
    }
    default: break;  // not a code the editor sends: dropped
    }
}

void CallerScreen::feed(const char* bytes, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        switch (kind) {
        case Kind::utf8: out += static_cast<char>(c); break;
        case Kind::ansi437: emit(c, out); break;
        case Kind::avatar437: feedAvatar(c, out); break;
        }
    }
    input(out);
}

void CallerScreen::write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

std::string CallerScreen::penBackground() const {
    VTermValue v;
    vterm_state_get_penattr(vterm_obtain_state(vt), VTERM_ATTR_BACKGROUND, &v);
    if (VTERM_COLOR_IS_DEFAULT_BG(&v.color) || !VTERM_COLOR_IS_INDEXED(&v.color)) return "\x1b[49m";
    int idx = v.color.indexed.idx;
    // Index 4 gives 44, and index 12 gives 104, the bright form.
    return idx < 8 ? "\x1b[4" + std::to_string(idx) + "m" : "\x1b[10" + std::to_string(idx & 7) + "m";
}

void CallerScreen::input(const std::string& out) {
    if (backgroundErase) {
        write(out);
        return;
    }
    std::string bytes = pendingCode + out;
    pendingCode.clear();
    std::size_t written = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') continue;
        std::size_t end = i + 1;
        if (end < bytes.size() && bytes[end] == '[')
            for (++end; end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E);) ++end;
        if (end >= bytes.size()) {  // the rest of the code comes with the next bytes
            pendingCode = bytes.substr(i);
            // Cut off here so that the last write below does not send a half code that is also
            // kept for later.
            bytes.resize(i);
            break;
        }
        if (bytes[i + 1] != '[') continue;
        // J K: erase; L M: insert, delete line; S T: scroll (Avatar's band)
        if (std::string("JKLMST").find(bytes[end]) != std::string::npos) {
            // What precedes the code goes first, since it may set the pen that penBackground
            // reads. ESC [44m ESC [K is thus written as ESC [44m, ESC [49m, ESC [K, ESC [44m.
            write(bytes.substr(written, i - written));
            std::string restore = penBackground();
            write("\x1b[49m" + bytes.substr(i, end + 1 - i) + restore);
            written = end + 1;
        }
        i = end;
    }
    if (written < bytes.size()) write(bytes.substr(written));
}

void CallerScreen::cell(int r, int col, VTermScreenCell& c) const {
    vterm_screen_get_cell(screen, VTermPos{r, col}, &c);
}

std::string CallerScreen::text(int r, int col, int n) const {
    std::string s;
    for (int x = col; x < col + n && x < cols; ++x) {
        VTermScreenCell c;
        cell(r, x, c);
        if (c.width == 0) continue;  // the right half of a wide character
        // An empty cell holds 0 and reads as a space, which keeps later columns in place.
        Utf8Codec::appendCharacter(c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]), s);
    }
    return s;
}

bool CallerScreen::shows(const std::string& text) const {
    // Rows are searched one at a time, so text that wraps onto the next row is not found.
    for (int r = 0; r < screenRows; ++r)
        if (row(r).find(text) != std::string::npos) return true;
    return false;
}

std::string CallerScreen::row(int r) const {
    std::string s = text(r, 0, cols);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string CallerScreen::dump() const {
    std::string s;
    for (int r = 0; r < screenRows; ++r) {
        if (r < 10) s += ' ';
        s += std::to_string(r);
        s += '|';
        s += row(r);
        s += '\n';
    }
    return s;
}

int CallerScreen::cursorRow() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
    return p.row;
}

int CallerScreen::cursorCol() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &p);
    return p.col;
}

int CallerScreen::foreground(int r, int col) const {
    VTermScreenCell c;
    cell(r, col, c);
    // -1 stands for the default colour or one outside the palette. Bold counts as the bright half:
    // index 3 with bold gives 11.
    if (VTERM_COLOR_IS_DEFAULT_FG(&c.fg) || !VTERM_COLOR_IS_INDEXED(&c.fg)) return -1;
    return (c.fg.indexed.idx & 15) | (c.attrs.bold ? 8 : 0);
}

int CallerScreen::background(int r, int col) const {
    VTermScreenCell c;
    cell(r, col, c);
    // As in foreground, -1 means no palette colour, but bold plays no part here.
    if (VTERM_COLOR_IS_DEFAULT_BG(&c.bg) || !VTERM_COLOR_IS_INDEXED(&c.bg)) return -1;
    return c.bg.indexed.idx & 15;
}
