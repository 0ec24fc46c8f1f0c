#pragma once
// The targets that fuzz the settings readers: one reader run over one input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "fuzz/fuzz_support.h"
#include "host/scripted/scripted_host.h"

namespace fuzz {

// One run of a settings reader over an input: the input is written as a
// file of the program directory, which is entered for the run, and the
// reader runs on a scripted host with these settings as the program's own
// until the run is gone.
class SettingsRun {
public:
    SettingsRun(const ProgramDir& program, const std::string& file, const std::uint8_t* data,
                std::size_t size)
        : dir(program), entered(program.path) {
        program.put(file, data, size);
        theSettings = &settings;
    }
    ~SettingsRun() { theSettings = nullptr; }
    SettingsRun(const SettingsRun&) = delete;
    SettingsRun& operator=(const SettingsRun&) = delete;

    // True when read returned, false when it ended the program.
    template <class Read>
    bool run(Read read) {
        return host.run([&] { read(settings, dir.prefix().c_str()); });
    }
    // Start-up's reading of the INI, the language file and MSGINF.
    bool loadConfiguration() {
        return run([](Settings& s, const char* prefix) { s.loadConfiguration(prefix, "Quorvex"); });
    }

    const ProgramDir& dir;
    Entered entered;
    ScriptedHost host;
    Settings settings;
};

}  // namespace fuzz
