#pragma once
#include <cstdint>

// Measures elapsed time in ticks of the host's timer (about 18.2 a second).
class Stopwatch {
public:
    Stopwatch() { start(); }

    void start();
    // Negative once the tick count has wrapped at midnight since the start.
    std::int32_t elapsed() const;

private:
    std::int32_t startTick = 0;
};
