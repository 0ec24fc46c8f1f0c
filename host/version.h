#pragma once

// The program's version, as CMakeLists.txt's project() gives it to the
// build (QUORVEX_VERSION): the one place it is written.
constexpr const char* quorvexVersion = QUORVEX_VERSION;
