#pragma once
#include "host/host.h"

#include <string_view>
