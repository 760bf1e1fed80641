// The IDs of pictures.rc.
#pragma once

constexpr int kThreeSizesIcon = 230;  // 16 red, 32 green, 48 blue
constexpr int kSmallIcon = 231;       // 16 yellow, top-left pixel clear
constexpr int kFlagBitmap = 229;      // 17 x 19, flag in the top 12 rows
