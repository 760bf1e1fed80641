// Where the panels stand in the sidebar's window: a click maps back to the row under it.
#include <gtest/gtest.h>

#include "host/app/panel_layout.h"

namespace vantrel::sidebar {
namespace {

PanelView Panel(long state, int rows) {
  PanelView panel;
  panel.state = state;
  panel.rows.resize(static_cast<std::size_t>(rows));
  return panel;
}

TEST(PanelLayout, APointMapsToTheRowUnderItCountingCollapsedPanelsRows) {
  // Expanded with two rows (title 0-21, rows 22-39 and 40-57), collapsed with one (title 58-79),
  // expanded with one (title 80-101, row 102-119).
  const std::vector<PanelView> panels = {Panel(kStateExpanded, 2), Panel(kStateTitleOnly, 1), Panel(kStateFloating, 1)};
  EXPECT_EQ(PanelsHeight(panels), 120);
  const struct {
    long x;
    long y;
    std::optional<long> row;
  } cases[] = {
      {10, 0, std::nullopt},   {10, 21, std::nullopt}, {10, 22, 0},  {199, 39, 0}, {0, 40, 1},
      {10, 57, 1},             {10, 58, std::nullopt}, {10, 79, std::nullopt},     {10, 101, std::nullopt},
      {10, 102, 3},            {10, 119, 3},           {10, 120, std::nullopt},    {-1, 30, std::nullopt},
      {200, 30, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowAtPoint(panels, 200, c.x, c.y), c.row) << c.x << ", " << c.y;
  }
}

}  // namespace
}  // namespace vantrel::sidebar
