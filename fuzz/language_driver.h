#pragma once
// The language file over arbitrary bytes: the input is the user's language
// file; a table is either complete or the run ends through HostExit.
#include <cstring>

#include "fuzz/settings_run.h"

namespace fuzz {

// One run over the bytes of an input; aborts on a broken invariant.
inline void runLanguage(const std::uint8_t* data, std::size_t size) {
    static const ProgramDir dir("language");
    SettingsRun reader(dir, "English.LNG", data, size);
    reader.host.values.userLanguage = "English";
    bool finished =
        reader.run([](Settings& s, const char* prefix) { s.language.loadLanguage(prefix, "English"); });
    const Settings& settings = reader.settings;

    for (int n = 0; n < LanguageTable::entryCount; ++n) {
        const char* entry = settings.language.entry(n);
        // No partial table is ever kept; optional entries may be missing.
        if (n < LanguageTable::requiredCount)
            FUZZ_CHECK((entry != nullptr) == finished);
        else
            FUZZ_CHECK(entry == nullptr || (finished && entry[0] != '\0'));
        if (entry != nullptr) FUZZ_CHECK(std::strlen(entry) < 255);
        const char* fetched = getText(n);
        FUZZ_CHECK(fetched != nullptr && std::strlen(fetched) <= 127);
        // An optional entry always has a text to show.
        if (n >= LanguageTable::requiredCount) FUZZ_CHECK(fetched[0] != '\0');
    }
    FUZZ_CHECK(getText(LanguageTable::entryCount) == nullptr);
    FUZZ_CHECK(finished || reader.host.logLines.size() == 1);
}

}  // namespace fuzz
