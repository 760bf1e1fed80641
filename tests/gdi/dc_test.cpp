/*
 * Checks the state a device context carries: saving and restoring it, what the setters hand back,
 * the device figures it reports, and how a DC laid over a surface shifts and clips drawing. The
 * save tests read the state into a Snapshot, disturb it with Change, restore it and compare the
 * two readings with ExpectSame. The surface tests draw through the DC and then look at the pixels
 * of the shared surface, which outlives the DC.
 */
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using vantrel::gdi::testing::Canvas;

struct Snapshot {
  COLORREF text, bk;
  int mode;
  HGDIOBJ brush, font;
  POINT position;
  RECT clip;
};

Snapshot Read(HDC dc) {
  Snapshot s{};
  s.text = GetTextColor(dc);
  s.bk = GetBkColor(dc);
  s.mode = GetBkMode(dc);
  s.brush = GetCurrentObject(dc, OBJ_BRUSH);
  s.font = GetCurrentObject(dc, OBJ_FONT);
  GetCurrentPositionEx(dc, &s.position);
  GetClipBox(dc, &s.clip);
  return s;
}

// Of the clip box only right and bottom are compared. Those are the edges Change moves, since it
// clips from 0,0 each time.
void ExpectSame(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.bk, b.bk);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.brush, b.brush);
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(a.position.x, b.position.x);
  EXPECT_EQ(a.position.y, b.position.y);
  EXPECT_EQ(a.clip.right, b.clip.right);
  EXPECT_EQ(a.clip.bottom, b.clip.bottom);
}

// Disturbs every field a Snapshot holds, with values that depend on step. Steps of the same parity
// share mode, brush and font, so neighbouring steps are what tell saved levels apart. Keep step
// below 20 or the clip becomes empty.
void Change(HDC dc, int step) {
  SetTextColor(dc, RGB(step, 0, 0));
  SetBkColor(dc, RGB(0, step, 0));
  SetBkMode(dc, step % 2 ? TRANSPARENT : OPAQUE);
  SelectObject(dc, GetStockObject(step % 2 ? BLACK_BRUSH : GRAY_BRUSH));
  SelectObject(dc, GetStockObject(step % 2 ? DEFAULT_GUI_FONT : ANSI_VAR_FONT));
  MoveToEx(dc, step, step, nullptr);
  // Intersecting can only shrink the clip: step 3 cuts a 20 by 20 canvas to 17 by 17, and a later
  // smaller step would not widen it again.
  IntersectClipRect(dc, 0, 0, 20 - step, 20 - step);
}

TEST(SaveDC, RestoreMinusOneBringsBackTheLatestState) {
  Canvas canvas(20, 20);
  HDC dc = canvas.dc();
  Snapshot before = Read(dc);
  EXPECT_EQ(SaveDC(dc), 1);
  Change(dc, 3);
  EXPECT_TRUE(RestoreDC(dc, -1));
  ExpectSame(Read(dc), before);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing left to restore
}

TEST(SaveDC, RestoreToALevelDropsTheLevelsAboveIt) {
  Canvas canvas(20, 20);
  HDC dc = canvas.dc();
  std::vector<Snapshot> states;
  for (int step = 1; step <= 3; ++step) {
    // The state is read before it is saved, so states[i] is what level i + 1 holds: states[1] is
    // the state after Change(dc, 1).
    states.push_back(Read(dc));
    EXPECT_EQ(SaveDC(dc), step);
    Change(dc, step);
  }
  // Three levels exist, so 4 is too high, 0 is no level and -4 reaches below the first. The failed
  // calls must leave the levels alone, because the next restore still needs level 2.
  EXPECT_FALSE(RestoreDC(dc, 4));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, -4));
  EXPECT_TRUE(RestoreDC(dc, 2));
  ExpectSame(Read(dc), states[1]);
  EXPECT_FALSE(RestoreDC(dc, 2));  // level 2 was used up, level 1 stays
  EXPECT_TRUE(RestoreDC(dc, -1));
  ExpectSame(Read(dc), states[0]);
}

TEST(SaveDC, RestoringPutsBackTheSelectedBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateCompatibleBitmap(dc, 3, 3);
  HBITMAP b = CreateCompatibleBitmap(dc, 5, 5);
  HGDIOBJ stock = SelectObject(dc, a);
  SaveDC(dc);
  EXPECT_EQ(SelectObject(dc, b), a);
  // The width a memory DC reports follows the bitmap selected into it.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 5);
  RestoreDC(dc, -1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3);
  EXPECT_TRUE(DeleteObject(b));  // no longer selected anywhere
  SelectObject(dc, stock);
  DeleteObject(a);
  DeleteDC(dc);
}

TEST(DcAttributes, SettersReturnThePreviousValue) {
  Canvas canvas(2, 2);
  HDC dc = canvas.dc();
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);  // not a mode
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  // Starts at values the DC never had, so an output left unwritten would show.
  POINT previous{-1, -1};
  MoveToEx(dc, 4, 5, nullptr);
  EXPECT_TRUE(MoveToEx(dc, 6, 7, &previous));
  EXPECT_EQ(previous.x, 4);
  EXPECT_EQ(previous.y, 5);
}

TEST(GetDeviceCaps, ReportsA96DpiTrueColourDeviceOfTheSurfaceSize) {
  auto surface = std::make_shared<vantrel::gdi::Surface>(640, 480);
  HDC dc = vantrel::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 640, 480});
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
  EXPECT_EQ(GetDeviceCaps(dc, 12345), 0);
  DeleteDC(dc);
}

// A window DC draws with its logical origin at the given surface point and nowhere outside the
// given clip rectangle.
TEST(CreateSurfaceDC, OffsetsAndClipsDrawing) {
  auto surface = std::make_shared<vantrel::gdi::Surface>(10, 10);
  HDC dc = vantrel::gdi::CreateSurfaceDC(surface, POINT{2, 3}, RECT{2, 3, 6, 8});
  // Moved by the origin 2,3 this still covers the whole surface, so the clip alone decides which
  // pixels are painted.
  RECT everything{-100, -100, 100, 100};
  FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT corner{0, 0, 1, 1};
  FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteDC(dc);
  int white = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const std::uint32_t p = surface->at(x, y);
      // The clip is 4 by 5, or 20 pixels. One of them is the black corner at logical 0,0, which
      // leaves 19 white.
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
      if (x == 2 && y == 3) {
        EXPECT_EQ(p, 0xFF000000u);
      } else if (inside) {
        EXPECT_EQ(p, 0xFFFFFFFFu) << x << "," << y;
        ++white;
      } else {
        EXPECT_EQ(p, 0u) << x << "," << y;
      }
    }
  EXPECT_EQ(white, 19);
}

TEST(CreateSurfaceDC, ClipBoxAndViewportAreLogical) {
  auto surface = std::make_shared<vantrel::gdi::Surface>(10, 10);
  // The clip reaches past the 10 by 10 surface, so the box is cut to the surface and then shifted
  // to logical units: left is 0 - 2 = -2, right is 10 - 2 = 8, bottom is 10 - 3 = 7.
  HDC dc = vantrel::gdi::CreateSurfaceDC(surface, POINT{2, 3}, RECT{0, 0, 50, 50});
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, -2);
  EXPECT_EQ(box.top, -3);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 7);
  // The viewport origin adds to the DC's own origin, so logical 0,0 lands on 1 + 2 = 3 and 1 + 3 =
  // 4.
  SetViewportOrgEx(dc, 1, 1, nullptr);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(surface->at(3, 4), 0xFFFF0000u);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 0, 0), NULLREGION);
  DeleteDC(dc);
}

}  // namespace
