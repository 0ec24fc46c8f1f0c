#include "tests/e2e/caller_screen.h"

#include <string>

namespace {

// Code page 437, bytes 0x80 to 0xFF.
constexpr char32_t highHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// PC colour number -> ANSI colour number (its own inverse).
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

}  // namespace

CallerScreen::CallerScreen(Kind k) : kind(k), vt(vterm_new(rows, cols)) {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
}

CallerScreen::~CallerScreen() { vterm_free(vt); }

char32_t CallerScreen::fromCp437(std::uint8_t c) { return c < 0x80 ? c : highHalf[c - 0x80]; }

void CallerScreen::appendUtf8(char32_t u, std::string& out) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

void CallerScreen::emit(std::uint8_t c, std::string& out) {
    if (c < 0x80) out += static_cast<char>(c);
    else appendUtf8(fromCp437(c), out);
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
    if (static_cast<int>(avatarCode.size()) < 1 + avatarArgs(code)) return;
    inAvatar = false;
    auto arg = [&](int i) { return static_cast<std::uint8_t>(avatarCode[static_cast<std::size_t>(i + 1)]); };
    switch (code) {
        case 0x01: {
            std::uint8_t a = arg(0) & 0x7F;
            out += "\x1b[0";
            if (a & 0x08) out += ";1";
            out += ";" + std::to_string(30 + ansiColour[a & 7]) + ";" +
                   std::to_string(40 + ansiColour[(a >> 4) & 7]) + "m";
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
            out += "\x1b" "7\x1b[" + std::to_string(arg(1)) + ";" + std::to_string(arg(3)) + "r";
            out += "\x1b[" + std::to_string(arg(0)) + (code == 0x0A ? "S" : "T");
            out += "\x1b[r\x1b" "8";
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
    vterm_input_write(vt, out.data(), out.size());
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
        appendUtf8(c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]), s);
    }
    return s;
}

std::string CallerScreen::row(int r) const {
    std::string s = text(r, 0, cols);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string CallerScreen::dump() const {
    std::string s;
    for (int r = 0; r < rows; ++r) s += (r < 10 ? " " : "") + std::to_string(r) + "|" + row(r) + "\n";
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
    if (VTERM_COLOR_IS_DEFAULT_FG(&c.fg) || !VTERM_COLOR_IS_INDEXED(&c.fg)) return -1;
    return (c.fg.indexed.idx & 15) | (c.attrs.bold ? 8 : 0);
}

int CallerScreen::background(int r, int col) const {
    VTermScreenCell c;
    cell(r, col, c);
    if (VTERM_COLOR_IS_DEFAULT_BG(&c.bg) || !VTERM_COLOR_IS_INDEXED(&c.bg)) return -1;
    return c.bg.indexed.idx & 15;
}
