#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "config/language_table.h"
#include "config/screen_item.h"
#include "host/host_values.h"
#include "host/types.h"

// All configuration of the editor: the INI file, the language table and
// the values taken from the host at start-up.
class Settings {
public:
    enum Item {
        from,
        to,
        subject,
        msgNumber,
        area,
        privateMsg,
        insertModeField,
        rawKeysField,
        escForMenu,
        textWindow,
        menuBar,
        itemCount
    };
    static constexpr int importFileCount = 10;
    // The text buffer gets half the free memory beyond the reserve, within
    // these bounds; the floor keeps a usable buffer on a crowded host.
    static constexpr std::int32_t memoryReserve = 60000;
    static constexpr int maxTextCapacity = 32767;
    static constexpr int minTextCapacity = 1600;

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Language file, INI file, MSGINF and the derived fields; true when the
    // INI file held an unknown section or variable name.
    bool loadConfiguration(const char* directory, const char* baseName);

    ScreenItem items[itemCount];
    LanguageTable language;
    bool stopBanner = false;
    bool fastScroll = false;
    bool insertMode = true;
    bool allowFullQuote = false;
    bool addTag = true;
    char* bannerText = nullptr;               // owned
    char* importFiles[importFileCount] = {};  // owned
    char* printer = nullptr;                  // owned
    bool logging = false;
    // [GENERAL] DICTIONARY: the spell check's dictionary, by the name the
    // host knows it by (the system's Hunspell dictionaries: en_US, de_DE).
    std::string dictionary = "en_US";
    // [GENERAL] RUBOUT: ASK (the terminal's answer decides), BACKSPACE or
    // DELETE; the host's own choice, when it has one, wins.
    HostValues::Rubout rubout = HostValues::Rubout::ask;
    // The ANSI caller's terminal has insert and delete line, so the ANSI
    // driver can scroll a band of rows.
    bool lineCodes = false;
    // The menu bar's hot letters on the bar's background; none: the bright
    // form of that background.
    std::optional<std::uint8_t> hotKeyForeground;
    bool rawKeys = false;
    bool isSysop = false;
    std::int16_t textCapacity = 0;
    std::uint16_t rowCapacity = 0;
    // Borrowed from the host; "Quorvex" when the host's name could reach
    // outside the program directory ('/', '\\' or "..").
    const char* languageName = "";
    std::int32_t remoteConnection = 0;
    // MSGINF's eighth line says "UTF-8": the message being answered is read
    // from UTF-8 and the new one written in it; the text is code page 437
    // in between.
    bool messageUtf8 = false;

private:
    void sizeText(std::uint32_t freeBytes);
};

// The one Settings record, null until start-up creates it.
extern Settings* theSettings;

// A copy of language entry n of theSettings in the next of four rotating
// 128-byte buffers (at most 127 characters), or null for a number outside
// 0..28, cut at its first line end. An optional entry the file lacks gives
// its built-in text; any other entry not loaded (or no Settings yet) gives an
// empty text, so that a caller copying the text never meets null for a valid
// number.
const char* getText(int n);
