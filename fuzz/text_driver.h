#pragma once
// A message text loaded from arbitrary bytes and then edited by keys taken
// from the input, on a window and a capacity chosen by the input; the
// buffer's invariants are checked after every step. The input: a flags
// byte, the width, the height, the file's length (two bytes, low first),
// the file, then the keys.
#include <algorithm>
#include <iterator>
#include <string>

#include "config/settings.h"
#include "editor/message.h"
#include "editor/status_sink.h"
#include "fuzz/fuzz_support.h"
#include "host/key_codes.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"

namespace fuzz::text_checks {

// Byte 0xFF picks the next byte's entry here; other bytes are keys as they stand.
const KeyCode extendedKeys[] = {
    Key::home,   Key::up,  Key::pageUp,   Key::left,      Key::right, Key::end, Key::down,  Key::pageDown,
    Key::insert, Key::del, Key::ctrlLeft, Key::ctrlRight, Key::altK,  Key::f1,  Key::altF1, Key::altP,
};
constexpr std::uint8_t extendedPrefix = 0xFF;
constexpr std::uint8_t importPrefix = 0xFE;  // load the file again at the cursor
// Ctrl-Q is no key of the text (the message editor's focus switch): here it
// clears the whole text, so that the inputs still reach an emptied text.
constexpr std::uint8_t clearByte = 0x11;

struct Sink : StatusSink {
    void showMessage(const char* text) override { FUZZ_CHECK(text != nullptr); }
};

void checkText(const Text& t) {
    FUZZ_CHECK(t.length < t.capacity);
    FUZZ_CHECK(t.cursor <= t.length);
    FUZZ_CHECK(t.buffer[t.length] == '\0');
}

void checkRows(const Text& t) {
    std::uint16_t previous = 0;
    for (std::int16_t r = 0; r < t.rows.rowCount(); ++r) {
        std::uint16_t start = t.rows.rowStart(r);
        FUZZ_CHECK(start >= previous && start <= t.length);
        previous = start;
    }
}

void checkTail(const Text& t) {
    for (std::uint16_t i = t.length; i < t.capacity; ++i) FUZZ_CHECK(t.buffer[i] == '\0');
}

}  // namespace fuzz::text_checks

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runText(const std::uint8_t* data, std::size_t size) {
    using namespace text_checks;
    static const fuzz::ProgramDir dir("text");
    if (size < 5) return;
    const std::uint8_t flags = data[0];
    const std::uint8_t width = static_cast<std::uint8_t>(1 + data[1] % 79);
    const std::uint8_t height = static_cast<std::uint8_t>(1 + data[2] % 22);
    const std::size_t fileSize =
        std::min<std::size_t>(static_cast<std::size_t>(data[3] | data[4] << 8), size - 5);
    const std::string file(reinterpret_cast<const char*>(data + 5), fileSize);
    const std::uint8_t* keys = data + 5 + fileSize;
    const std::uint8_t* keysEnd = data + size;
    const std::string path = dir.file("IMPORT.TXT");
    dir.put("IMPORT.TXT", file);

    ScriptedHost host;
    host.values.connectionSpeed = (flags & 1) ? 38400 : 0;
    host.values.userFlags = (flags & 2) ? HostValues::flagAnsi : HostValues::flagAvatar;
    Settings settings;
    theSettings = &settings;
    settings.textCapacity = (flags & 4) ? Settings::minTextCapacity : Settings::maxTextCapacity;
    settings.rowCapacity = static_cast<std::uint16_t>(settings.textCapacity / 16);
    settings.insertMode = (flags & 8) == 0;
    settings.fastScroll = (flags & 16) != 0;
    Screen* screen = new Screen;
    theScreen = screen;
    {
        ShadowWindow window(0, 1, static_cast<std::uint8_t>(width - 1), height, 0x07);
        Message text(&window);
        Sink sink;
        text.statusSink = &sink;
        text.wrapWidth = window.width;
        text.windowHeight = window.height;
        text.textAttr = 0x07;
        text.quoteAttr = 0x0E;

        text.loadFile(path.c_str());
        checkText(text);
        int steps = 0;
        while (keys < keysEnd && steps++ < 2000) {
            std::uint8_t b = *keys++;
            if (b == importPrefix) {
                text.loadFile(path.c_str());
            } else if (b == clearByte) {
                text.clear();
            } else if (b == extendedPrefix && keys < keysEnd) {
                std::uint8_t n = *keys++;
                text.handleKey(n < std::size(extendedKeys) ? extendedKeys[n] : n);
            } else {
                text.handleKey(b);
            }
            checkText(text);
            if (steps % 64 == 0) {
                checkRows(text);
                text.drawWindow();
                window.update();
                text.placeCursor();
            }
        }
        text.drawWindow();
        window.update();
        text.placeCursor();
        text.currentParagraph();
        text.wordBeforeCursor();
        text.percentUsed();
        checkRows(text);
        checkTail(text);
    }
    theScreen = nullptr;
    delete screen;
    theSettings = nullptr;
}

}  // namespace fuzz
