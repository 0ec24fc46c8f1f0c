#pragma once
// The whole editor on the scripted host, fed a stream of caller bytes. The
// first byte picks the session (local or remote, ANSI or Avatar, a message
// to answer, the settings, the screen length, a small text buffer, and
// whether the keys that end the run or open the menu bar are dropped); the
// rest is what the caller types. A run ends by itself (saved or left) or
// when the script runs out; either way every global object is gone after.
#include <fstream>
#include <iterator>
#include <string>

#include "app/application.h"
#include "config/settings.h"
#include "editor/message_editor.h"
#include "fuzz/fuzz_support.h"
#include "host/entry_point.h"
#include "host/scripted/scripted_host.h"
#include "terminal/key_input.h"
#include "terminal/screen.h"

namespace fuzz::editor_checks {

enum Option : std::uint8_t {
    remote = 0x01,
    ansi = 0x02,
    reply = 0x04,
    quietSettings = 0x08,  // no full quote, fast scrolling, no banner
    dropEndKeys = 0x10,
    smallText = 0x80,
};
constexpr std::uint16_t screenLengths[] = {24, 16, 50, 8};

inline std::string shipped(const char* name) {
    std::ifstream in(fs::path(QUORVEX_SOURCE_DIR) / "dist" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const ProgramDir& programDir() {
    static const ProgramDir dir("editor");
    static const bool ready = [] {
        dir.put("Quorvex.HED", shipped("Quorvex.HED"));
        dir.put("Quorvex.HLP", shipped("Quorvex.HLP"));
        dir.put("MSGINF", "Ann_Caller\nBob_Sysop\nClub_meeting\n4711\nLocal_Chat\nN\n");
        fs::create_directories(dir.path / "sys");
        return true;
    }();
    (void)ready;
    return dir;
}

inline const std::string& iniFile(bool quiet) {
    static const std::string usual = shipped("Quorvex.INI");
    static const std::string other = usual +
                                     "\n[GENERAL]\nALLOWFULLQUOTE = NO\nFASTSCROLL = YES\nLINECODES = "
                                     "NO\nSTOPBANNER = YES\nINSERTMODE = NO\n";
    return quiet ? other : usual;
}

constexpr char replyText[] =
    "Hi Bob,\r\n\r\nthe club meets on Friday at eight. Bring the list of new\r\n"
    "members, and the keys for the hall.\r\n\r\n AC> Is the meeting still on?\r\n"
    " AC> I could not find the date.\r\n\r\nAnn\r\n";

// What must hold whenever the editor waits for keys: the cursor inside the
// text and within the rows the index holds, and the lock in step with the
// fullness (locked from 99 per cent, unlocked below 90).
inline void checkEditor() {
    if (theEditor == nullptr || !theEditor->message) return;
    Message& m = *theEditor->message;
    FUZZ_CHECK(m.cursor <= m.length && m.length < m.capacity);
    FUZZ_CHECK(m.rows.cutOffset() == 0 || m.cursor < m.rows.cutOffset());
    std::uint16_t used = m.percentUsed();
    if (used >= MessageEditor::lockPercent) FUZZ_CHECK(!m.editable);
    if (used < MessageEditor::nearlyFullPercent) FUZZ_CHECK(m.editable);
}

inline std::string callerBytes(const std::uint8_t* data, std::size_t size, bool drop) {
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t c = data[i];
        if (drop && (c == 0x1A || c == 0x1B || c == 0x0F)) continue;
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

}  // namespace fuzz::editor_checks

namespace fuzz {

// One session: the settings file, the session's options and the caller's
// bytes; aborts on a broken invariant.
inline void runSession(std::uint8_t options, const std::string& settings, const std::string& typed) {
    using namespace editor_checks;
    const ProgramDir& dir = programDir();
    dir.put("Quorvex.INI", settings);
    for (const char* stale : {"sys/MSGTMP", "sys/MSGTMP.$$$", "Quorvex.Tmp"}) dir.remove(stale);
    if (options & reply) dir.put("sys/MSGTMP", replyText);

    Entered entered(dir.path);
    ScriptedHost host;
    host.values.systemPath = dir.prefix() + "sys/";
    host.values.userName = "Ann Caller";
    host.values.sysopName = "Bob Sysop";  // never the sysop: no prompts for file names
    host.values.connectionSpeed = (options & remote) ? 38400 : 0;
    host.values.userFlags = (options & ansi) ? HostValues::flagAnsi : HostValues::flagAvatar;
    host.values.screenLength = screenLengths[(options >> 5) & 3];
    host.freeBytes = (options & smallText) ? 63200 : 125534;
    host.tickStep = 1;
    host.idleLimit = 30;
    host.typeCaller(typed);
    host.onRelease = [](ScriptedHost&) { checkEditor(); };

    std::string self = dir.prefix() + "quorvex";
    char* argv[] = {self.data(), nullptr};
    bool ended = host.run([&] { quorvexMain(1, argv); });

    // Only the two ways out: the caller saved or left, or the keys ran out.
    FUZZ_CHECK(ended || host.scriptExhausted);
    FUZZ_CHECK(theApplication == nullptr && theSettings == nullptr && theEditor == nullptr);
    FUZZ_CHECK(theScreen == nullptr && theKeyInput == nullptr);
    FUZZ_CHECK(host.console().cursorCol() < Console::width &&
               host.console().cursorRow() < host.console().rows());
}

// One run over the bytes of an input: the options byte, then the caller's
// bytes, with the shipped settings.
inline void runEditor(const std::uint8_t* data, std::size_t size) {
    using namespace editor_checks;
    if (size < 1) return;
    const std::uint8_t options = data[0];
    runSession(options, iniFile(options & quietSettings),
               callerBytes(data + 1, size - 1, options & dropEndKeys));
}

}  // namespace fuzz
