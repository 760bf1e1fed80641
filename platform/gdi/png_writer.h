// Surfaces written as PNG files, for snapshots.
#pragma once

#include "platform/gdi/surface.h"

namespace vantrel::gdi {

// 8-bit RGBA, the surface's alpha as it is. False (and no file left behind) when the file cannot
// be written or the surface is empty.
bool WritePng(const Surface& surface, const char* path);

}  // namespace vantrel::gdi
