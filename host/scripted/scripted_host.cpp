/*
 * A host for tests that plays a script of keys and resizes against a simulated clock and records
 * what the editor does. Input is queued with the tick at which it falls due; getKey hands it out,
 * while releaseTimeSlice and idleWait move the clock on. Output, log lines, menu calls and
 * spelling requests are collected in members to be looked at afterwards. The session ends through
 * exit() when the idle limit passes or the script has run dry, and run reports whether the body
 * returned by itself.
 */
#include "host/scripted/scripted_host.h"

#include <algorithm>
#include <cstdint>

ScriptedHost::ScriptedHost(int displayRows) : Host(displayRows) {
    values.systemPath = "./";
    setCurrentHost(this);
}

ScriptedHost::~ScriptedHost() = default;

void ScriptedHost::queue(const std::string& bytes, bool remote, std::int32_t atTick) {
    for (char c : bytes) script.push_back({atTick, remote, static_cast<unsigned char>(c), 0});
}

void ScriptedHost::typeCaller(const std::string& bytes, std::int32_t atTick) { queue(bytes, true, atTick); }

void ScriptedHost::typeLocal(const std::string& bytes, std::int32_t atTick) { queue(bytes, false, atTick); }

void ScriptedHost::pressLocal(KeyCode key, std::int32_t atTick) { script.push_back({atTick, false, 0, key}); }

void ScriptedHost::resize(int rows, std::int32_t atTick) { script.push_back({atTick, false, 0, 0, rows}); }

// Only the front of the script is looked at, so input must be queued in tick order: a later entry
// in front holds back those behind it. Resizes and local extended keys are dealt with inside the
// loop, and only a plain byte is returned.
int ScriptedHost::getKey() {
    checkIdleEnd();
    while (!script.empty() && script.front().tick <= ticks) {
        Input in = script.front();
        script.pop_front();
        if (in.rows > 0) {
            values.screenLength = static_cast<std::uint16_t>(in.rows);
            // One row more than the screen length: 24 rows give a console of 25.
            console().resize(in.rows + 1);
            screenResized();
            continue;
        }
        lastKeyTick = ticks;
        if (in.byte == 0) {
            if (!offerLocalKey(in.extended)) refusedKeys.push_back(in.extended);
            continue;
        }
        emptyPolls = 0;
        lastRemote = in.remote;
        return in.byte;
    }
    // With a tickStep of 0, releasing time slices never brings pending input due, so empty polls
    // count as stuck even with script left.
    bool stuck = script.empty() || tickStep == 0;
    if (++emptyPolls > idleLimit && stuck) {
        scriptExhausted = true;
        lost = hangUpAtEnd;
        exit();
    }
    return 0;
}

void ScriptedHost::releaseTimeSlice() {
    ++releases;
    ticks += tickStep;
    if (onRelease) onRelease(*this);
    checkIdleEnd();
}

// As the Linux host counts: the session ends at the first tick past the
// limit.
std::int32_t ScriptedHost::idleTicksLeft() {
    // With the last key at tick 100 and a limit of 50, tick 150 gives 1 and tick 151 gives 0, the
    // tick at which checkIdleEnd ends the session.
    if (sessionIdleTicks <= 0) return -1;
    return std::max(lastKeyTick + sessionIdleTicks + 1 - ticks, 0);
}

void ScriptedHost::checkIdleEnd() {
    if (sessionIdleTicks <= 0 || ticks - lastKeyTick <= sessionIdleTicks) return;
    idledOut = true;
    lost = true;
    exit();
}

void ScriptedHost::idleWait(std::int32_t t) {
    idleWaits.push_back({ticks, t});
    if (!idleJumps) {
        releaseTimeSlice();
        return;
    }
    // A negative wait has no end of its own. The clock jumps to whichever comes first: the end of
    // the wait, the next input or the idle limit. The max with ticks keeps overdue input from
    // turning the clock back.
    std::int32_t until = t < 0 ? INT32_MAX : ticks + t;
    if (!script.empty()) until = std::min(until, std::max(ticks, script.front().tick));
    if (sessionIdleTicks > 0) until = std::min(until, std::max(ticks, lastKeyTick + sessionIdleTicks + 1));
    // Nothing due and nothing to come: the clock stands, and the empty
    // polls end the run.
    if (until != INT32_MAX) ticks = until;
    if (onRelease) onRelease(*this);
    checkIdleEnd();
}

void ScriptedHost::sendToCaller(const char* bytes, std::size_t n) {
    printed.append(bytes, n);
    // wire keeps screen output and raw bytes in the order they were sent, which printed and raw
    // alone cannot show.
    wire.append(bytes, n);
}

void ScriptedHost::sendRawChar(std::uint8_t c) {
    raw.push_back(static_cast<char>(c));
    wire.push_back(static_cast<char>(c));
}

int ScriptedHost::displayFile(const char* name, int a, int b) {
    displayedFiles.emplace_back(name);
    return Host::displayFile(name, a, b);
}

void ScriptedHost::menuFunction(int function, const char* parameters) {
    menuCalls.emplace_back(parameters);
    if (onMenuFunction) onMenuFunction(function, parameters);
}

void ScriptedHost::log(int, const char* line) { logLines.emplace_back(line); }

bool ScriptedHost::run(const std::function<void()>& body) {
    // Set again here, as another host may have become the current one since the constructor ran.
    setCurrentHost(this);
    lastKeyTick = ticks;  // the idle count starts with the session
    try {
        body();
    } catch (const EditorExit&) {
        exitCalled = true;
        return false;
    }
    return true;
}

bool ScriptedHost::spellOpen(const char* name) {
    spellOpened.emplace_back(name);
    auto it = dictionaries.find(name);
    // An unknown name also closes the dictionary that was open before.
    openDictionary = it != dictionaries.end() ? &it->second : nullptr;
    return openDictionary != nullptr;
}

bool ScriptedHost::spellCheck(const char* word) {
    // A word that cannot be checked, for want of a dictionary or of a conversion, passes as
    // correct.
    if (openDictionary == nullptr) return true;
    std::string w;
    if (!utf8.fromCodePage437(word, w)) return true;
    spellChecked.push_back(w);
    const std::vector<std::string>& known = openDictionary->words;
    if (std::find(known.begin(), known.end(), w) != known.end()) return true;
    // Only an ASCII first letter is lowered: "The" matches "the", but "THE" becomes "tHE" and
    // fails unless listed.
    if (!w.empty() && w[0] >= 'A' && w[0] <= 'Z') w[0] = static_cast<char>(w[0] - 'A' + 'a');
    return std::find(known.begin(), known.end(), w) != known.end();
}

int ScriptedHost::spellSuggest(const char* word, char (*out)[Spelling::wordSize], int max) {
    std::string w;
    if (openDictionary == nullptr || !utf8.fromCodePage437(word, w)) return 0;
    auto it = openDictionary->suggestions.find(w);
    if (it == openDictionary->suggestions.end()) return 0;
    int n = 0;
    for (const std::string& s : it->second) {
        if (n >= max) break;
        // n moves on only after a successful conversion, so the next suggestion reuses the slot of
        // one that failed.
        if (utf8.toCodePage437(s, out[n], Spelling::wordSize)) ++n;
    }
    return n;
}
