// MulDiv: the kernel's scaling helper, which dialog units, font heights and picture sizes use.
#pragma once

#include "platform/base/wintypes.h"

// Rounds number * numerator / denominator half away from zero, in 64 bits; -1 for a zero
// denominator or a result out of range.
extern "C" int MulDiv(int number, int numerator, int denominator);
