#pragma once
#include <array>
#include <cstdint>
#include <string>

// The values a BBS fills in before it calls the editor's entry point.
struct HostValues {
    // What the caller's 0x7F means: ask the terminal, Backspace, or delete at
    // the cursor.
    enum class Rubout : std::uint8_t { ask, backspace, deleteChar };

    static constexpr std::uint16_t flagAnsi = 0x0002;
    static constexpr std::uint16_t flagAvatar = 0x2000;
    static constexpr std::uint16_t flagAvatarPlus = 0x4000;
    static constexpr int macroLength = 60;
    // The caller's screen lines the host accepts, from the command line or
    // a drop file alike.
    static constexpr int minScreenLength = 3;
    static constexpr int maxScreenLength = 255;

    std::int32_t connectionSpeed = 0;  // > 0: a caller on a line
    std::string systemPath;            // ends in a path separator
    std::string userName;
    std::string userLanguage = "English";
    std::uint16_t screenLength = 24;
    std::uint16_t userFlags = 0;
    std::string sysopName;
    std::array<std::string, 10> altFunctionMacros;  // Alt-F1 .. Alt-F10
    Rubout rubout = Rubout::ask;                    // the host's own choice; ask leaves it to the INI file
    // The BBS keeps what is saved after the caller is lost as a draft.
    bool keepDrafts = false;
    // The BBS hands the message answered over without quote marks: the
    // editor puts the author's on each line it quotes.
    bool markQuotes = false;
};
