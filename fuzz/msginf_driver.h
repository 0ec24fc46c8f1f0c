#pragma once
// The message information file over arbitrary bytes: the input is MSGINF
// in the current directory, read as start-up reads it.
#include <cstring>

#include "fuzz/settings_run.h"

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runMessageInfo(const std::uint8_t* data, std::size_t size) {
    static const ProgramDir dir("msginf");
    SettingsRun reader(dir, "MSGINF", data, size);
    bool finished = reader.loadConfiguration();
    FUZZ_CHECK(finished);
    const Settings& settings = reader.settings;

    for (int n = Settings::from; n <= Settings::privateMsg; ++n) {
        const char* text = settings.items[n].text;
        if (text == nullptr) continue;
        std::size_t length = std::strlen(text);
        FUZZ_CHECK(length <= 78);
        if (n == Settings::privateMsg) continue;
        // Blanks stand in for '_', and the line end is gone.
        FUZZ_CHECK(std::memchr(text, '_', length) == nullptr);
        FUZZ_CHECK(std::memchr(text, '\n', length) == nullptr);
    }
}

}  // namespace fuzz
