/*
 * Keeps only the starting tick; elapsed subtracts it from the current count.
 */
#include "terminal/stopwatch.h"

#include "host/host_services.h"

void Stopwatch::start() { startTick = HostTickCount(); }

std::int32_t Stopwatch::elapsed() const { return HostTickCount() - startTick; }
