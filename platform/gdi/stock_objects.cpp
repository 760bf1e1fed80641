// The stock objects, the DC defaults and the brushes of system colours.
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/gdi/font_face.h"
#include "platform/gdi/object_types.h"

namespace vantrel::gdi::detail {
namespace {

// Sizes the arrays in Stock and bounds the index in GetStockObject. A stock index above DC_PEN
// needs this raised as well as a case in NewStock.
constexpr int kStockCount = DC_PEN + 1;

HGDIOBJ NewBrush(COLORREF color, UINT style, bool dcBrush) {
  auto brush = std::make_shared<Brush>();
  brush->style = style;
  brush->color = color;
  brush->dcBrush = dcBrush;
  brush->permanent = true;
  return InsertObject(std::move(brush));
}

HGDIOBJ NewPen(COLORREF color, int style, bool dcPen) {
  auto pen = std::make_shared<Pen>();
  pen->style = style;
  pen->color = color;
  pen->dcPen = dcPen;
  pen->permanent = true;
  return InsertObject(std::move(pen));
}

// The copy leaves out the terminator, so the NUL after the face name comes from zeroing lf first.
// The face must be shorter than lfFaceName.
HGDIOBJ NewFont(const char16_t* face, LONG height, LONG weight) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = ANSI_CHARSET;
  std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
  return NewFontHandle(lf, true);
}

// An index within range but without a case gives null, and GetStockObject keeps that null as the
// answer for the index.
HGDIOBJ NewStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return NewBrush(RGB(255, 255, 255), BS_SOLID, false);
    case LTGRAY_BRUSH: return NewBrush(RGB(192, 192, 192), BS_SOLID, false);
    case GRAY_BRUSH: return NewBrush(RGB(128, 128, 128), BS_SOLID, false);
    case DKGRAY_BRUSH: return NewBrush(RGB(64, 64, 64), BS_SOLID, false);
    case BLACK_BRUSH: return NewBrush(RGB(0, 0, 0), BS_SOLID, false);
    case NULL_BRUSH: return NewBrush(0, BS_NULL, false);
    // Style and colour match WHITE_BRUSH; only the dcBrush flag tells the two apart. DC_PEN
    // differs from BLACK_PEN in the same way.
    case DC_BRUSH: return NewBrush(RGB(255, 255, 255), BS_SOLID, true);
    case WHITE_PEN: return NewPen(RGB(255, 255, 255), PS_SOLID, false);
    case BLACK_PEN: return NewPen(RGB(0, 0, 0), PS_SOLID, false);
    case NULL_PEN: return NewPen(0, PS_NULL, false);
    case DC_PEN: return NewPen(RGB(0, 0, 0), PS_SOLID, true);
    // The classic system font is a bold 16-pixel cell; the GUI font is the 8-point dialog font.
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return NewFont(u"System", 16, FW_BOLD);
    // A negative height asks for a character height and a positive one for a cell height. At 96
    // dpi, 8 points are 8 * 96 / 72 = 10.67 pixels, hence -11.
    case DEFAULT_GUI_FONT: return NewFont(u"MS Shell Dlg", -11, FW_NORMAL);
    case ANSI_VAR_FONT: return NewFont(u"MS Sans Serif", -11, FW_NORMAL);
    case ANSI_FIXED_FONT: return NewFont(u"Courier", -11, FW_NORMAL);
    case OEM_FIXED_FONT: return NewFont(u"Terminal", 12, FW_NORMAL);
    case SYSTEM_FIXED_FONT: return NewFont(u"Fixedsys", 15, FW_NORMAL);
    default: return nullptr;
  }
}

// One flag per index, so creating one object never waits for another. The default bitmap has its
// own flag because no stock index leads to it.
struct Stock {
  std::array<std::once_flag, kStockCount> once;
  std::array<HGDIOBJ, kStockCount> handles{};
  std::once_flag bitmapOnce;
  HBITMAP bitmap = nullptr;
};

// Never deleted, so the handles can still be read while static objects are being destroyed.
Stock& TheStock() {
  static Stock* stock = new Stock;
  return *stock;
}

std::atomic<SysColorSource> sysColorSource{nullptr};

// COLOR_xxx + 1 as a brush value: the scheme has indices 0 to 30.
constexpr ULONG_PTR kMaxSysColorBrush = 31;

}  // namespace

HBRUSH DefaultBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }
HPEN DefaultPen() { return static_cast<HPEN>(GetStockObject(BLACK_PEN)); }
HFONT DefaultFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

HBITMAP DefaultBitmap() {
  Stock& stock = TheStock();
  std::call_once(stock.bitmapOnce, [&stock] {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->surface = std::make_shared<Surface>(1, 1);
    bitmap->surface->pixels[0] = 0xFF000000u;
    bitmap->permanent = true;
    stock.bitmap = static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
  });
  return stock.bitmap;
}

// Small handle values are not handles but COLOR_xxx + 1: the value 6 asks the source for index 5.
// Such a brush is built afresh on each call and never enters the handle table, so it has the
// colour the source gives at that moment. Zero and values above 31 go to the ordinary look-up.
std::shared_ptr<const Brush> FindBrush(HBRUSH handle) {
  auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (value >= 1 && value <= kMaxSysColorBrush) {
    SysColorSource source = sysColorSource.load();
    if (source == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    auto brush = std::make_shared<Brush>();
    brush->color = source(static_cast<int>(value - 1));
    return brush;
  }
  return FindAs<const Brush>(handle, ObjectKind::Brush);
}

}  // namespace vantrel::gdi::detail

namespace vantrel::gdi {

void SetSysColorSource(SysColorSource source) { detail::sysColorSource.store(source); }

// The mask keeps the three colour bytes, so 0x02112233 is stored as 0x00112233. Each call inserts
// another permanent brush, so callers should keep the handle.
HBRUSH CreatePermanentBrush(COLORREF color) {
  return static_cast<HBRUSH>(detail::NewBrush(color & 0x00FFFFFFu, BS_SOLID, false));
}

}  // namespace vantrel::gdi

extern "C" HGDIOBJ GetStockObject(int index) {
  using namespace vantrel::gdi::detail;
  if (index < 0 || index >= kStockCount) return nullptr;
  Stock& stock = TheStock();
  // Threads racing for the same index all wait for one creation and then get the same handle.
  std::call_once(stock.once[static_cast<std::size_t>(index)],
                 [&stock, index] { stock.handles[static_cast<std::size_t>(index)] = NewStock(index); });
  return stock.handles[static_cast<std::size_t>(index)];
}
