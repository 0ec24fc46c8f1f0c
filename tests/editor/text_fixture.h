#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "editor/text.h"
#include "host/key_codes.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"

// A host, settings, a screen and a window of the given size for a text.
struct TextFixture : ::testing::Test {
    ScriptedHost host;
    Settings settings;
    Screen* screen = nullptr;
    ShadowWindow* window = nullptr;
    std::vector<std::unique_ptr<Text>> texts;

    TextFixture() {
        theSettings = &settings;
        settings.textCapacity = 32767;
        settings.rowCapacity = 2047;
        settings.insertMode = true;
        settings.fastScroll = false;
        screen = new Screen;
        theScreen = screen;
    }
    ~TextFixture() override {
        delete window;
        theScreen = nullptr;
        delete screen;
        theSettings = nullptr;
    }

    // Gives the text a window of width columns and height rows.
    void attach(Text& t, int width, int height) {
        delete window;
        window = new ShadowWindow(0, 1, static_cast<std::uint8_t>(width - 1),
                                  static_cast<std::uint8_t>(height), 0x07);
        t.window = window;
        t.wrapWidth = static_cast<std::uint8_t>(width);
        t.windowHeight = static_cast<std::uint8_t>(height);
        t.firstWindowRow = 0;
        t.textAttr = 0x07;
    }

    // A text (or a Message) on a window of width x height that lives as long
    // as the test; with s, holding s with the cursor at offset.
    template <class T = Text>
    T& make(int width, int height) {
        auto made = std::make_unique<T>(nullptr);
        T& t = *made;
        texts.push_back(std::move(made));
        attach(t, width, height);
        return t;
    }
    template <class T = Text>
    T& make(int width, int height, const std::string& s, std::uint16_t offset = 0) {
        T& t = make<T>(width, height);
        fill(t, s, offset);
        return t;
    }

    // Replaces the whole text and puts the cursor at offset.
    static void fill(Text& t, const std::string& s, std::uint16_t offset = 0) {
        t.clear();
        std::memcpy(t.buffer, s.data(), s.size());
        t.length = static_cast<std::uint16_t>(s.size());
        t.rewrap();
        t.setCursorOffset(offset);
        t.locateCursor();
    }

    static std::string content(const Text& t) { return std::string(t.buffer, t.length); }

    // n short paragraphs, each its own row: prefix0, prefix1, ...
    static std::string numberedRows(int n, const std::string& prefix = "row") {
        std::string s;
        for (int i = 0; i < n; ++i) s += prefix + std::to_string(i) + "\n";
        return s;
    }

    // A key as a failing case names it: by what the key map does with it,
    // else by its code.
    static std::string describe(KeyCode k) {
        const char* action = Text::keyAction(k);
        return action != nullptr ? "key for \"" + std::string(action) + "\"" : "key " + std::to_string(k);
    }

    void keys(Text& t, std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks) EXPECT_EQ(t.handleKey(k), 0) << describe(k);
    }
    void type(Text& t, const std::string& s) {
        for (char c : s) EXPECT_EQ(t.handleKey(c == '\n' ? Key::enter : static_cast<unsigned char>(c)), 0);
    }
};
