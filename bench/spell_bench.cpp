// F7 over a full text (32 KB): the walk through the caller's words with
// Debian's en_US Hunspell dictionary, as the Linux host has it, and the
// walk alone against a dictionary that knows every word. Prints the time
// per word looked up, and per suggestion list for the words it lacks.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "editor/message.h"
#include "editor/spell_walk.h"
#include "host/host_services.h"
#include "host/linux/hunspell_dictionary.h"
#include "host/scripted/scripted_host.h"
#include "terminal/screen.h"
#include "terminal/shadow_window.h"

namespace {

// The scripted host with the system's dictionary behind its spelling services.
class HunspellHost : public ScriptedHost {
public:
    bool spellOpen(const char* name) override { return dictionary.open(name); }
    bool spellCheck(const char* word) override { return dictionary.check(word); }
    int spellSuggest(const char* word, char (*out)[Spelling::wordSize], int max) override {
        return dictionary.suggest(word, out, max);
    }
    HunspellDictionary dictionary;
};

class KnowsAllHost : public ScriptedHost {
public:
    bool spellOpen(const char*) override { return true; }
    bool spellCheck(const char*) override { return true; }
};

// A caller's paragraph with a few slips, and a quoted one, over and over,
// to the full text's size.
std::string sampleText(std::size_t size) {
    const std::string own =
        "Thanks for the answer, I will put the door games back on the menu tonight and "
        "see which ones the callers realy play before the weekend is over. Teh trading "
        "game was always the favourite here, so it goes first.\n";
    const std::string quoted = " AW> What do your callers actually play? So far my list looks like this.\n";
    std::string s;
    while (s.size() < size) s += own + quoted;
    s.resize(size);
    return s;
}

struct Result {
    long words = 0;
    long lacking = 0;
    double walkSeconds = 0;
    double suggestSeconds = 0;
};

Result walkOnce(Message& text, const std::string& s, bool suggest) {
    std::memcpy(text.buffer, s.data(), s.size());
    text.length = static_cast<std::uint16_t>(s.size());
    text.topRow = 0;
    text.cursor = 0;
    text.rewrap();
    Result r;
    SpellWalk walk(text);
    char out[Spelling::maxSuggestions][Spelling::wordSize];
    auto start = std::chrono::steady_clock::now();
    while (walk.next()) {
        ++r.lacking;
        if (suggest) {
            auto before = std::chrono::steady_clock::now();
            HostSpellSuggest(walk.word(), out, Spelling::maxSuggestions);
            r.suggestSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        }
        walk.skip();
    }
    r.walkSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - r.suggestSeconds;
    r.words = walk.wordsChecked();
    return r;
}

// The quickest of runs walks over s, in a text of the full capacity made
// for them on the host that is current.
Result bestOf(int runs, const std::string& s, bool suggest, int capacity) {
    Settings settings;
    theSettings = &settings;
    settings.textCapacity = static_cast<std::int16_t>(capacity);
    settings.rowCapacity = 2047;
    Result best;
    {
        Screen screen;
        theScreen = &screen;
        ShadowWindow window(0, 5, 78, 22, 0x07);
        Message text(&window);
        text.wrapWidth = 79;
        text.windowHeight = 18;
        for (int i = 0; i < runs; ++i) {
            Result r = walkOnce(text, s, suggest);
            if (i == 0 || r.walkSeconds < best.walkSeconds) best = r;
        }
        theScreen = nullptr;
    }
    theSettings = nullptr;
    return best;
}

}  // namespace

int main() {
    constexpr int capacity = 32767;
    std::string s = sampleText(capacity - 100);
    {
        KnowsAllHost host;
        Result best = bestOf(5, s, false, capacity);
        std::printf("walk alone, every word known: %zu bytes, %ld words, %.3f ms, %.0f ns per word\n",
                    s.size(), best.words, best.walkSeconds * 1e3,
                    best.walkSeconds * 1e9 / static_cast<double>(best.words));
    }
    HunspellHost host;
    if (!host.dictionary.open("en_US")) {
        std::printf("F7 with Hunspell: no en_US dictionary in %s (apt-get install hunspell-en-us)\n",
                    HunspellDictionary::systemDirectory);
        return 0;
    }
    Result best = bestOf(3, s, true, capacity);
    std::printf(
        "F7 with Hunspell en_US: %zu bytes, %ld words looked up, %ld lacking; %.1f ms in all, "
        "%.2f us per word; suggestions %.2f ms per word lacking\n",
        s.size(), best.words, best.lacking, best.walkSeconds * 1e3,
        best.walkSeconds * 1e6 / static_cast<double>(best.words),
        best.lacking > 0 ? best.suggestSeconds * 1e3 / static_cast<double>(best.lacking) : 0.0);
    return 0;
}
