// An SVG line chart of closing values, drawn server-side so the chart page needs no script.
#pragma once

#include <string>
#include <vector>

#include "quotesite/market.h"

namespace quotesite {

struct ChartSize {
  int width;
  int height;
  bool axes;  // value grid lines and date labels
};

// "No data" text when `points` has fewer than two entries.
std::string RenderSvgChart(const std::vector<HistoryPoint>& points, ChartSize size, int decimals,
                           const std::string& title);

}  // namespace quotesite
