#pragma once
// The INI reader over arbitrary bytes: the input is Quorvex.INI in a
// program directory that also holds a valid language file and MSGINF.
#include <cstring>

#include "config/settings.h"
#include "fuzz/fuzz_support.h"
#include "host/scripted/scripted_host.h"

namespace fuzz::ini_checks {

void checkText(const char* text) {
    if (text != nullptr) FUZZ_CHECK(std::strlen(text) < 255);
}

}  // namespace fuzz::ini_checks

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runIni(const std::uint8_t* data, std::size_t size) {
    using namespace ini_checks;
    static const fuzz::ProgramDir dir("ini");
    static const bool ready = (dir.put("MSGINF", "Ann_Caller\nSysop\nHello\n17\nLocal\nN\n"), true);
    (void)ready;
    dir.put("Quorvex.INI", data, size);

    fuzz::Entered entered(dir.path);  // MSGINF is read from the current directory
    ScriptedHost host;
    Settings settings;
    theSettings = &settings;
    bool finished = host.run([&] { settings.loadConfiguration(dir.prefix().c_str(), "Quorvex"); });
    theSettings = nullptr;

    // The language file is valid whatever the INI says: the run goes on.
    FUZZ_CHECK(finished);
    FUZZ_CHECK(settings.language.entry(27) != nullptr);
    for (const ScreenItem& item : settings.items) checkText(item.text);
    for (const char* name : settings.importFiles) checkText(name);
    checkText(settings.printer);
    if (settings.bannerText != nullptr) FUZZ_CHECK(std::strlen(settings.bannerText) <= 127);
}

}  // namespace fuzz
