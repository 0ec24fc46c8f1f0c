#pragma once
#include <cstdint>
#include <string>

// The caller's warning that the host is about to end a session that has had
// no key: due a minute before the end, or at two thirds of a time-out
// shorter than three minutes, it rings the bell as it falls due and holds
// until a key starts the host's count again.
class IdleWarning {
public:
    static constexpr std::int32_t longestLead = 1092;  // 60 seconds of 18.2 ticks

    // Brings the warning in line with the host's count; true when it
    // changed: it fell due (and rang), or a key took it away.
    bool update();
    bool shown() const { return isShown; }
    // How long it leaves the editor to sleep: the ticks until it falls
    // due; negative when nothing of it falls due before a key (it is shown,
    // or the host has no limit).
    std::int32_t ticksUntilDue() const;
    // What it says in the user's language, with the seconds that were left
    // when it fell due.
    std::string text() const;

    // The ticks before the end of a limit of limit ticks at which it is due.
    static std::int32_t leadTicks(std::int32_t limit);

private:
    static std::int32_t ticksToGo();

    bool isShown = false;
    std::uint32_t secondsLeft = 0;
};
