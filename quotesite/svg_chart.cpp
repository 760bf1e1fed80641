/*
 * Turns a series of closing values into one self-contained SVG string. The closes set a padded
 * value range, two lambdas map index and value to pixels inside the margins, and the grid, the
 * labels, the filled area and the line all use that same mapping. Fewer than two points end early
 * with a text instead.
 */
#include "quotesite/svg_chart.h"

#include <algorithm>
#include <cstdio>

#include "quotesite/clock.h"
#include "quotesite/html.h"

namespace quotesite {

namespace {

std::string Coord(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

std::string RenderSvgChart(const std::vector<HistoryPoint>& points, ChartSize size, int decimals,
                           const std::string& title) {
  std::string out = "<svg class=\"qs-chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(size.width) + " " + std::to_string(size.height) + "\" role=\"img\" aria-label=\"" +
                    EscapeHtml(title) + "\">\n<title>" + EscapeHtml(title) + "</title>\n";
  if (points.size() < 2) {
    out += "<text x=\"20\" y=\"40\">No data</text>\n</svg>\n";
    return out;
  }
  const double left = size.axes ? 64 : 4;
  const double right = 8;
  const double top = 10;
  const double bottom = size.axes ? 28 : 4;
  auto [lo_it, hi_it] = std::minmax_element(points.begin(), points.end(),
                                            [](const HistoryPoint& a, const HistoryPoint& b) { return a.close < b.close; });
  double lo = lo_it->close;
  double hi = hi_it->close;
  // A flat series would make y_at() divide by zero, so it gets a range of 1: closes of 50 are
  // drawn on a scale from 50 to 51 before padding.
  if (hi - lo < 1e-9) hi = lo + 1;
  // Closes from 100 to 200 give a pad of 6, so the scale runs from 94 to 206 and the grid lines
  // stand at 94, 122, 150, 178 and 206.
  const double pad = (hi - lo) * 0.06;
  lo -= pad;
  hi += pad;
  const double w = size.width - left - right;
  const double h = size.height - top - bottom;
  auto x_at = [&](std::size_t i) { return left + w * static_cast<double>(i) / static_cast<double>(points.size() - 1); };
  auto y_at = [&](double v) { return top + h * (hi - v) / (hi - lo); };

  if (size.axes) {
    for (int g = 0; g <= 4; ++g) {
      double v = lo + (hi - lo) * g / 4.0;
      std::string y = Coord(y_at(v));
      out += "<line class=\"qs-grid-line\" x1=\"" + Coord(left) + "\" y1=\"" + y + "\" x2=\"" +
             Coord(size.width - right) + "\" y2=\"" + y + "\"/>\n";
      out += "<text x=\"4\" y=\"" + y + "\">" + FormatFixed(v, decimals, true, false) + "</text>\n";
    }
    // The division rounds down: 25 points give a step of 4 and seven labels. Below six points it
    // would be 0 and the loop would not advance, hence the minimum of 1.
    const std::size_t step = std::max<std::size_t>(1, points.size() / 6);
    for (std::size_t i = 0; i < points.size(); i += step) {
      out += "<text x=\"" + Coord(x_at(i) - 14) + "\" y=\"" + Coord(size.height - 8.0) + "\">" +
             FormatShortDate(points[i].day) + "</text>\n";
    }
  }
  std::string line;
  for (std::size_t i = 0; i < points.size(); ++i) {
    line += (i == 0 ? "" : " ") + Coord(x_at(i)) + "," + Coord(y_at(points[i].close));
  }
  // The area is the line closed down to the bottom edge of the plot at both ends.
  out += "<polygon class=\"qs-area\" points=\"" + Coord(left) + "," + Coord(top + h) + " " + line + " " +
         Coord(x_at(points.size() - 1)) + "," + Coord(top + h) + "\"/>\n";
  out += "<polyline class=\"qs-line\" points=\"" + line + "\"/>\n</svg>\n";
  return out;
}

}  // namespace quotesite
