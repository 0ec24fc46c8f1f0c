#pragma once
// The message information file over arbitrary bytes: the input is MSGINF
// in the current directory, read as start-up reads it.
#include <cstring>

#include "config/settings.h"
#include "fuzz/fuzz_support.h"
#include "host/scripted/scripted_host.h"

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runMessageInfo(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ProgramDir dir("msginf");
    dir.put("MSGINF", data, size);

    fuzz::Entered entered(dir.path);
    ScriptedHost host;
    Settings settings;
    theSettings = &settings;
    bool finished = host.run([&] { settings.loadConfiguration(dir.prefix().c_str(), "Quorvex"); });
    theSettings = nullptr;
    FUZZ_CHECK(finished);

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
