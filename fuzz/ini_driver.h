#pragma once
// The INI reader over arbitrary bytes: the input is Quorvex.INI in a
// program directory that also holds a valid language file and MSGINF.
#include <cstring>

#include "fuzz/settings_run.h"

namespace fuzz::ini_checks {

void checkText(const char* text) {
    if (text != nullptr) FUZZ_CHECK(std::strlen(text) < 255);
}

}  // namespace fuzz::ini_checks

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runIni(const std::uint8_t* data, std::size_t size) {
    using namespace ini_checks;
    static const ProgramDir dir("ini");
    static const bool ready = (dir.put("MSGINF", "Ann_Caller\nSysop\nHello\n17\nLocal\nN\n"), true);
    (void)ready;
    SettingsRun reader(dir, "Quorvex.INI", data, size);  // MSGINF is read from the current directory

    // The language file is valid whatever the INI says: the run goes on.
    bool finished = reader.loadConfiguration();
    FUZZ_CHECK(finished);
    const Settings& settings = reader.settings;
    FUZZ_CHECK(settings.language.entry(27) != nullptr);
    for (const ScreenItem& item : settings.items) checkText(item.text);
    for (const char* name : settings.importFiles) checkText(name);
    checkText(settings.printer);
    if (settings.bannerText != nullptr) FUZZ_CHECK(std::strlen(settings.bannerText) <= 127);
}

}  // namespace fuzz
