#pragma once
#include "config/alpha.h"
