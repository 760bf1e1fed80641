// What the panel shows, decided from the stored values alone, so that building the panel only
// applies it: the value labels' texts, the two links, the arrow and the change label's colour.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "details/control/tessaly_values.h"
#include "platform/gdi/gdi_types.h"

namespace vantrel::details {

struct PanelLabel {
  int id;
  std::string_view text;  // into the values (or a constant); valid while they are unchanged
};

// The value labels in the order they are set: price, change, volume, open, bid, ask, day's range,
// 52-week range. An index has no volume, bid, ask or 52-week range: those read "N.A.".
std::array<PanelLabel, 8> PanelLabels(const TessalyValues& values);

struct PanelLink {
  int id;
  std::string text;
  std::string url;
};

// The chart link (label 201) and the news link (label 202): the symbol as stored in the text,
// percent-encoded as a query value in the URL on the quote site (so "IBM:US" stays as it is, and
// a '&' or '#' in a symbol cannot start another parameter or a fragment).
std::array<PanelLink, 2> PanelLinks(const TessalyValues& values);

// The arrow resource of type "GIF": the green up arrow unless the price went down.
UINT ArrowResourceId(const TessalyValues& values);
inline constexpr const char* kArrowResourceType = "GIF";

// The change label is drawn in green when the price rose or held, in red when it fell.
inline constexpr COLORREF kPriceUpColour = RGB(0, 128, 0);
inline constexpr COLORREF kPriceDownColour = RGB(200, 0, 0);
COLORREF PriceChangeColour(const TessalyValues& values);

}  // namespace vantrel::details
