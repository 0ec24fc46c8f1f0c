#pragma once
#include "editor/text.h"
