#pragma once
#include "config/gamma.h"
