// The windows' model as the front ends use it: its JSON, where each window sits in the
// sidebar's picture (and so which point a click names), and the snapshot's composed pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "host/app/json_view.h"
#include "host/app/snapshot.h"
#include "host/app/window_input.h"
#include "platform/user/controls/controls.h"

namespace vantrel::sidebar {
namespace {

// The fields set here are those whose defaults would read as a hidden, disabled, unnamed window.
// The parent is left at its default, which marks a top-level window: it prints as null in the JSON
// and gets a place in the picture.
WindowView TopLevel(RECT rect, POINT clientOrigin = {}) {
  WindowView window;
  window.className = u"#32770";
  window.text = u"Pick";
  window.visible = true;
  window.enabled = true;
  window.rect = rect;
  window.clientOrigin = clientOrigin;
  return window;
}

// The whole string is compared, so key order and spacing are pinned along with the values. The
// extra keys depend on the kind of control: rows and selection for the list box; items, images and
// current for the combo box; neither set for the button. A check state that was never set prints
// as null, not false.
TEST(WindowJson, ListBoxesAndComboBoxesCarryTheirRowsItemsAndSelection) {
  WindowView list;
  list.parent = 0;
  list.className = u"ListBox";
  list.id = 1004;
  list.visible = true;
  list.focused = true;
  list.rect = {9, 60, 129, 140};
  list.rows = {u"ALPHA", u"BETA"};
  list.selection = {1};
  WindowView combo;
  combo.parent = 0;
  combo.className = u"ComboBoxEx32";
  combo.id = 1005;
  // The second item has image -1 although the combo box has images, so -1 must reach the JSON as
  // it is and the item must not be dropped.
  combo.items = {{u"Last price", 0}, {u"Change", -1}};
  combo.hasImages = true;
  combo.current = 1;
  WindowView check;
  check.parent = 0;
  check.className = u"Button";
  check.id = 1003;
  // The quotes in the text check that strings are escaped on their way into the JSON.
  check.text = u"Remember \"this\"";
  check.checked = true;
  EXPECT_EQ(WindowsJson({TopLevel({10, 20, 280, 200}), list, combo, check}),
            "[{\"class\": \"#32770\", \"id\": 0, \"parent\": null, \"text\": \"Pick\", \"visible\": true, \"enabled\": true, "
            "\"focused\": false, \"checked\": null, \"rect\": {\"left\": 10, \"top\": 20, \"right\": 280, \"bottom\": 200}}, "
            "{\"class\": \"ListBox\", \"id\": 1004, \"parent\": 0, \"text\": \"\", \"visible\": true, \"enabled\": false, "
            "\"focused\": true, \"checked\": null, \"rect\": {\"left\": 9, \"top\": 60, \"right\": 129, \"bottom\": 140}, "
            "\"rows\": [\"ALPHA\", \"BETA\"], \"selection\": [1]}, "
            "{\"class\": \"ComboBoxEx32\", \"id\": 1005, \"parent\": 0, \"text\": \"\", \"visible\": false, \"enabled\": false, "
            "\"focused\": false, \"checked\": null, \"rect\": {\"left\": 0, \"top\": 0, \"right\": 0, \"bottom\": 0}, "
            "\"items\": [{\"text\": \"Last price\", \"image\": 0}, {\"text\": \"Change\", \"image\": -1}], \"images\": true, "
            "\"current\": 1}, "
            "{\"class\": \"Button\", \"id\": 1003, \"parent\": 0, \"text\": \"Remember \\\"this\\\"\", \"visible\": false, "
            "\"enabled\": false, \"focused\": false, \"checked\": true, \"rect\": {\"left\": 0, \"top\": 0, \"right\": 0, "
            "\"bottom\": 0}}]");
}

TEST(WindowPlaces, WindowsLieAsOnTheScreenRightOfThePanelsAndAClickGoesToTheTopOne) {
  // A drop-down list (top of the z-order) hanging over the bottom of its dialog.
  WindowView control;
  // A control lies inside its parent's picture, so it gets no place of its own: three windows go
  // in and two places come out.
  control.parent = 1;
  const std::vector<WindowView> windows = {TopLevel({150, 180, 250, 240}, {0, 0}), TopLevel({100, 100, 300, 200}, {2, 10}),
                                           control};
  // The leftmost and topmost screen edges, both 100 here, map to x = 208 (200 for the panels plus
  // a gap of 8) and y = 0. The list at 150, 180 therefore lands at 150 - 100 + 208 = 258 and 180 -
  // 100 = 80.
  const std::vector<POINT> places = WindowPlaces(windows, 200);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].x, 258);
  EXPECT_EQ(places[0].y, 80);
  EXPECT_EQ(places[1].x, 208);
  EXPECT_EQ(places[1].y, 0);

  // Client coordinates are the point less the window's place and its client origin. For 407, 99 on
  // the dialog that is 407 - 208 - 2 = 197 and 99 - 0 - 10 = 89. Right and bottom edges are
  // exclusive, so x = 408 already misses.
  const struct {
    POINT point;
    bool onWindow;
    std::size_t window;
    POINT client;
  } cases[] = {
      {{208, 0}, true, 1, {-2, -10}},   // the dialog's corner, outside its client area
      {{407, 99}, true, 1, {197, 89}},  // its last pixel
      {{408, 10}, false, 0, {}},        // just right of it
      {{260, 85}, true, 0, {2, 5}},     // where the list covers the dialog
      {{300, 130}, true, 0, {42, 50}},  // the list below the dialog
      {{220, 120}, false, 0, {}},       // beside the list, under the dialog
      {{100, 10}, false, 0, {}},        // a panel's row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
    // 99 is no valid index, so a hit that fails to set the window is noticed.
    std::size_t window = 99;
    POINT client{};
    ASSERT_EQ(WindowAtPoint(windows, 200, c.point, window, client), c.onWindow);
    if (!c.onWindow) continue;
    EXPECT_EQ(window, c.window);
    EXPECT_EQ(client.x, c.client.x);
    EXPECT_EQ(client.y, c.client.y);
  }
}

TEST(Snapshot, AWindowsPixelsAreComposedAtItsPlace) {
  auto pixels = std::make_shared<gdi::Surface>(4, 3);
  // Red grows with x and green with y, so no two pixels are equal and a shifted, transposed or
  // channel-swapped copy fails. Pixel 3, 2 is 0xFF787807, for example.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels->at(x, y) = 0xFF000000u | static_cast<std::uint32_t>((x * 40) << 16 | (y * 60) << 8 | 7);
  WindowView window = TopLevel({0, 0, 4, 3});
  window.pixels = pixels;
  const auto path = (std::filesystem::path(::testing::TempDir()) / "window_snapshot.png").string();
  std::string error;
  ASSERT_TRUE(WriteSnapshot({}, 20, {window}, path, error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  // The format is set after the header is read, because that call fills in the file's own format,
  // and before PNG_IMAGE_SIZE, which depends on it. BGRA bytes read as little-endian words give
  // 0xAARRGGBB, the layout of the surface's pixels.
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> read(PNG_IMAGE_SIZE(image) / 4);
  ASSERT_NE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr), 0);
  std::filesystem::remove(path);
  // These are assertions because the loops below index by the image's width and height. With no
  // panel rows, the window alone gives the height of 3.
  ASSERT_EQ(image.width, 20u + 8u + 4u);
  ASSERT_EQ(image.height, 3u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(read[static_cast<std::size_t>(y) * image.width + 28 + static_cast<std::size_t>(x)], pixels->at(x, y))
          << x << ", " << y;
    // The gap between the panels and the window stays the background.
    EXPECT_EQ(read[static_cast<std::size_t>(y) * image.width + 24], 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace vantrel::sidebar
