// OLE pictures: loaded from GIF, BMP and ICO data or made over bitmaps and icons, and rendered
// through the flipped source rectangle onto a DC whose background must show through.
#include <gtest/gtest.h>

#include "picture_helpers.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon/icon.h"
#include "tests/com/call_slot.h"
#include "tests/gdi/canvas.h"

namespace vantrel::picture::testing {
namespace {

using gdi::testing::Canvas;

// Differs from the arrow's colours and from its grey transparent entry, so a see-through pixel can
// be told from a painted one.
constexpr COLORREF kBackground = RGB(10, 20, 30);

// A 4 x 3 arrow with see-through corners; no row or column is its own mirror image.
// '-' is the transparent index 4.
const std::vector<std::uint32_t> kArrowPalette = {0x009900, 0x006600, 0x339933, 0xCCFFCC, 0xC0C0C0, 0, 0, 0};
// Letters are palette indices counted from 'a'. The palette is filled up to eight entries because
// MakeGif needs a power of two.
const std::vector<std::string> kArrowRows = {"-ab-", "acdb", "aa--"};

// Flattens the rows top first, as GifFrameSpec wants them: "-ab-" becomes 4, 0, 1, 4.
std::vector<std::uint8_t> ArrowIndices() {
  std::vector<std::uint8_t> indices;
  for (const std::string& row : kArrowRows)
    for (char c : row) indices.push_back(c == '-' ? 4 : static_cast<std::uint8_t>(c - 'a'));
  return indices;
}

// Interlaced, so the three rows are stored in the order 0, 2, 1 and a decoder that ignores the
// passes would swap the last two. The delay of 0 is there but has no effect on a single frame.
Bytes ArrowGif() {
  GifSpec recipe{4, 3, kArrowPalette, 0, {}};
  recipe.frames.push_back({0, 0, 4, 3, ArrowIndices(), true, 4, 0});
  return MakeGif(recipe);
}

// What the arrow's pixel at (x, y) looks like drawn over the background.
COLORREF ArrowOver(int x, int y) {
  // Needs x from 0 to 3 and y from 0 to 2; there is no range check here, so callers test for the
  // arrow's area first.
  const char c = kArrowRows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  if (c == '-') return kBackground;
  const std::uint32_t rgb = kArrowPalette[static_cast<std::size_t>(c - 'a')];
  return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

// Every canvas pixel: the arrow scaled `scale` times at (left, top), flipped vertically when
// asked, the background elsewhere.
void ExpectArrow(const Canvas& canvas, int left, int top, int scale, bool upsideDown = false) {
  const gdi::Surface& s = canvas.surface();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // Division rounds toward zero, so at scale 2 the pixel just left of the arrow gives -1 / 2 =
      // 0, which looks like column 0. That is why the next line compares x and y with left and top
      // and does not test ax and ay for being negative.
      const int ax = (x - left) / scale, ay = (y - top) / scale;
      const bool inside = x >= left && y >= top && ax < 4 && ay < 3;
      const COLORREF expected = inside ? ArrowOver(ax, upsideDown ? 2 - ay : ay) : kBackground;
      // Stops at the first wrong pixel to avoid a flood of failures. ASSERT leaves just this
      // helper, so the calling test runs on.
      ASSERT_EQ(canvas.Pixel(x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST(Picture, GifRendersUprightThroughTheFlippedRectangleWithItsBackgroundShowing) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  // Larger than the arrow on each side, so that painting outside the destination rectangle is
  // caught as well.
  Canvas canvas(8, 6, kBackground);
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), 2, 1, 4, 3), S_OK);
  ExpectArrow(canvas, 2, 1, 1);
}

TEST(Picture, ScalesToTheDestinationRectangle) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  Canvas canvas(10, 8, kBackground);
  // Twice the arrow's 4 x 3 pixels, so each of them must become an even 2 x 2 block.
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), 1, 1, 8, 6), S_OK);
  ExpectArrow(canvas, 1, 1, 2);
}

TEST(Picture, AnUnflippedSourceRectangleDrawsUpsideDown) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  Canvas canvas(4, 3, kBackground);
  // HIMETRIC y grows upward from the bottom edge. A source starting at 0 with a positive height
  // therefore puts the picture's bottom row at the top of the destination, where RenderUpright
  // starts at the height and goes down.
  ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 4, 3, 0, 0, width, height, nullptr), S_OK);
  ExpectArrow(canvas, 0, 0, 1, true);
}

TEST(Picture, ClipsToTheDc) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  Canvas canvas(3, 2, kBackground);
  // Starting at (-1, -1) cuts off the arrow's first row and column. Canvas (0, 0) then shows arrow
  // pixel (1, 1), and (2, 1) shows (3, 2), which is transparent.
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), -1, -1, 4, 3), S_OK);
  EXPECT_EQ(canvas.Pixel(0, 0), ArrowOver(1, 1));
  EXPECT_EQ(canvas.Pixel(2, 1), ArrowOver(3, 2));
}

TEST(Picture, GifIsABitmapOfItsFrameWithTransparency) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  SHORT type = 0;
  OLE_HANDLE handle = 0;
  DWORD attributes = 0;
  ASSERT_EQ(picture->get_Type(&type), S_OK);
  ASSERT_EQ(picture->get_Handle(&handle), S_OK);
  ASSERT_EQ(picture->get_Attributes(&attributes), S_OK);
  EXPECT_EQ(type, PICTYPE_BITMAP);
  EXPECT_EQ(attributes, PICTURE_TRANSPARENT);
  // OLE_HANDLE is a 32 bit integer, so it is widened to pointer size before it becomes a handle.
  // The bitmap stays the picture's own and is not deleted here.
  const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(handle));
  BITMAP info{};
  ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 3);
  // The handle itself is opaque: what a plain blit of it shows.
  Canvas canvas(4, 3, kBackground);
  HDC source = CreateCompatibleDC(nullptr);
  // The earlier bitmap is selected back before the DC is deleted, so that the picture's bitmap is
  // not left selected.
  HGDIOBJ previous = SelectObject(source, bitmap);
  BitBlt(canvas.dc(), 0, 0, 4, 3, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
  // The transparent corner shows palette entry 4, the grey that Render leaves out.
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(canvas.Pixel(1, 0), ArrowOver(1, 0));
}

TEST(Picture, EightBitBmpRendersItsPixels) {
  // The two rows differ, so a decoder that forgets that BMP rows are stored bottom first would
  // fail. Three 8 bit pixels also need one byte of padding per row.
  const Grid grid{{"rgb", "..r"}, {{'r', 0xFFFF0000}, {'g', 0xFF00FF00}, {'b', 0xFF0000FF}, {'.', 0xFFFFFFFF}}};
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(MakeBmp(grid, {8}), picture), S_OK);
  // Starts at 1 so that the 0 expected below must have been written by the call.
  DWORD attributes = 1;
  picture->get_Attributes(&attributes);
  EXPECT_EQ(attributes, 0u);
  Canvas canvas(3, 2, kBackground);
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), 0, 0, 3, 2), S_OK);
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(0, 1), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(2, 1), RGB(255, 0, 0));
}

TEST(Picture, SizesInHimetricComeBackAsThePixelsAtNinetySixDpi) {
  for (int pixels = 1; pixels <= 300; ++pixels) {
    // Adding 1270, half the divisor, rounds to the nearest pixel. For 10 pixels the size is 265,
    // and 265 * 96 + 1270 = 26710, which divided by 2540 gives 10 again.
    const LONG himetric = PixelsToHimetric(pixels);
    // What a caller computes with MulDiv(himetric, 96, 2540).
    EXPECT_EQ((std::int64_t{himetric} * 96 + 1270) / 2540, pixels) << pixels;
  }
  GifSpec recipe{10, 14, kArrowPalette, 0, {}};
  // One solid colour over 10 * 14 = 140 pixels, with neither transparency nor delay, so the file
  // has no graphic control extension. The sizes expected are 264.58 and 370.42 rounded to the
  // nearest unit.
  recipe.frames.push_back({0, 0, 10, 14, std::vector<std::uint8_t>(140, 1)});
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(MakeGif(recipe), picture), S_OK);
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  EXPECT_EQ(width, 265);
  EXPECT_EQ(height, 370);
}

// The last argument of LoadPicture is the run mode: FALSE keeps the file's bytes for saving, TRUE
// lets them go. Saving must then write the whole GIF in the first case and refuse in the second.
TEST(Picture, KeepsTheOriginalDataOnlyWhenAskedTo) {
  const Bytes gif = ArrowGif();
  ComPtr<IPicture> kept, dropped;
  ASSERT_EQ(LoadPicture(gif, kept, FALSE), S_OK);
  ASSERT_EQ(LoadPicture(gif, dropped, TRUE), S_OK);
  BOOL keep = FALSE;
  kept->get_KeepOriginalFormat(&keep);
  EXPECT_TRUE(keep);

  ComPtr<IStream> out;
  // A null block makes the stream allocate its own memory, which TRUE frees together with it.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, out.put()), S_OK);
  LONG written = 0;
  ASSERT_EQ(kept->SaveAsFile(out.Get(), TRUE, &written), S_OK);
  EXPECT_EQ(written, static_cast<LONG>(gif.size()));
  EXPECT_EQ(dropped->SaveAsFile(out.Get(), TRUE, &written), E_NOTIMPL);
}

TEST(Picture, ReadsOnlyTheSizeGivenAndLeavesTheStreamAfterIt) {
  Bytes data = ArrowGif();
  const auto size = static_cast<LONG>(data.size());
  // Four bytes follow the picture and are left out of the size passed on. Reading them back
  // afterwards shows that the loader consumed exactly the picture.
  data.insert(data.end(), {'t', 'a', 'i', 'l'});
  ComPtr<IStream> stream = StreamOver(data);
  ComPtr<IPicture> picture;
  ASSERT_EQ(OleLoadPicture(stream.Get(), size, FALSE, IID_IPicture, picture.put_void()), S_OK);
  char rest[4] = {};
  ULONG read = 0;
  ASSERT_EQ(stream->Read(rest, 4, &read), S_OK);
  EXPECT_EQ(std::string(rest, read), "tail");
}

TEST(Picture, IcoFileIsAnIcon) {
  // The clear corner has alpha 0, and MakeIconImage sets its mask bit too, so both ways of marking
  // it agree.
  const Grid grid{{"-x", "xx"}, {{'-', 0}, {'x', 0xFF0000FF}}};
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(MakeIco({{2, 2, 32, MakeIconImage(grid)}}), picture), S_OK);
  SHORT type = 0;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_ICON);
  Canvas canvas(2, 2, kBackground);
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), 0, 0, 2, 2), S_OK);
  EXPECT_EQ(canvas.Pixel(0, 0), kBackground);
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 0, 255));
}

// Each case breaks the data at a different stage, from no bytes at all to a sound header with its
// pixels cut off. All must give the same error and leave the pointer empty.
TEST(Picture, BrokenDataFailsWithAnInvalidPicture) {
  const Bytes gif = ArrowGif();
  // Two colours at 1 bit make the headers 14 + 40 + 8 = 62 bytes, so the cut at 62 below keeps the
  // headers and colour table and loses the row.
  const Bytes bmp = MakeBmp(Grid{{"ab"}, {{'a', 0xFF000000}, {'b', 0xFFFFFFFF}}}, {1});
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"nothing", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"a GIF cut in its image", Bytes(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(gif.size() - 6))},
      {"a GIF of an unknown version", [&] { Bytes b = gif; b[4] = '0'; return b; }()},
      {"a BMP without its rows", Bytes(bmp.begin(), bmp.begin() + 62)},
      {"an icon directory alone", {0, 0, 1, 0, 1, 0}},
  };
  // The version case turns GIF89a into GIF80a, and the icon directory announces one image but ends
  // before its entry.
  for (const auto& c : cases) {
    ComPtr<IPicture> picture;
    EXPECT_EQ(LoadPicture(c.data, picture), CTL_E_INVALIDPICTURE) << c.name;
    EXPECT_FALSE(picture) << c.name;
  }
}

TEST(Picture, LoadRefusesBadArguments) {
  ComPtr<IStream> stream = StreamOver(ArrowGif());
  // Points at itself to be non-null, so the null checked below proves that a failed load clears
  // the result.
  void* object = &object;
  EXPECT_EQ(OleLoadPicture(nullptr, 0, FALSE, IID_IPicture, &object), E_POINTER);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(OleLoadPicture(stream.Get(), 0, FALSE, IID_IPicture, nullptr), E_POINTER);
  // One byte over the limit. The stream holds just the small arrow, so the refusal comes from the
  // size argument and not from the data.
  EXPECT_EQ(OleLoadPicture(stream.Get(), kMaxPictureBytes + 1, FALSE, IID_IPicture, &object), E_OUTOFMEMORY);
  EXPECT_EQ(OleLoadPicture(stream.Get(), 0, FALSE, IID_IStream, &object), E_NOINTERFACE);
}

TEST(Picture, RenderRefusesAnEmptyRectangleOrNoDc) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  Canvas canvas(4, 3, kBackground);
  // 106 and 79 are the arrow's 4 x 3 pixels in HIMETRIC. Each call spoils one argument: no DC, an
  // empty destination, an empty source, and last a value that is no DC, which has its own error
  // code.
  EXPECT_EQ(picture->Render(nullptr, 0, 0, 4, 3, 0, 79, 106, -79, nullptr), E_INVALIDARG);
  EXPECT_EQ(picture->Render(canvas.dc(), 0, 0, 0, 3, 0, 79, 106, -79, nullptr), E_INVALIDARG);
  EXPECT_EQ(picture->Render(canvas.dc(), 0, 0, 4, 3, 0, 79, 0, -79, nullptr), E_INVALIDARG);
  EXPECT_EQ(picture->Render(reinterpret_cast<HDC>(0x1234), 0, 0, 4, 3, 0, 79, 106, -79, nullptr), E_FAIL);
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 4, 3}, kBackground), 0);
}

TEST(Picture, FarOffRectanglesDrawNothing) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  Canvas canvas(4, 3, kBackground);
  // Close to the largest LONG, so kFar + 100 does not fit in 32 bits. Rendering has to work out
  // such edges without wrapping, or a far rectangle could land on the canvas.
  constexpr LONG kFar = 0x7FFFFFF0;
  EXPECT_EQ(picture->Render(canvas.dc(), kFar, 0, 100, 3, 0, 79, 106, -79, nullptr), S_OK);
  EXPECT_EQ(picture->Render(canvas.dc(), -kFar, -kFar, -100, -100, 0, 79, 106, -79, nullptr), S_OK);
  // Here the source is far off instead; -kFar - 16 is exactly the lowest LONG. The destination
  // covers the canvas, yet nothing may be painted.
  EXPECT_EQ(picture->Render(canvas.dc(), 0, 0, 4, 3, kFar, -kFar, kFar, -kFar - 16, nullptr), S_OK);
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 4, 3}, kBackground), 0);
}

// Pictures over the caller's handles.

HICON BlueIconWithClearCorner() {
  // A 4 x 2 icon. The caller owns the handle returned and either destroys it or gives it to a
  // picture.
  const Grid grid{{"-xxx", "xxxx"}, {{'-', 0}, {'x', 0xFF0000FF}}};
  Bytes image = MakeIconImage(grid);
  return CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, kIconResourceVersion, 0, 0, 0);
}

TEST(Picture, OverAnIconDrawsItScaledAndOwnsItWhenTold) {
  HICON icon = BlueIconWithClearCorner();
  ASSERT_NE(icon, nullptr);
  PICTDESC desc{sizeof(PICTDESC), PICTYPE_ICON, {}};
  desc.icon.hicon = icon;
  ComPtr<IPicture> picture;
  // TRUE hands the icon to the picture, so from here on the test must not destroy it while the
  // picture lives.
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IPicture, TRUE, picture.put_void()), S_OK);
  OLE_XSIZE_HIMETRIC width = 0;
  picture->get_Width(&width);
  EXPECT_EQ(width, PixelsToHimetric(4));
  // Twice the icon's size, so the clear corner becomes a 2 x 2 block.
  Canvas canvas(8, 4, kBackground);
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), 0, 0, 8, 4), S_OK);
  EXPECT_EQ(canvas.CountOther(RECT{0, 0, 2, 2}, kBackground), 0);  // the clear corner, twice the size
  EXPECT_EQ(canvas.CountOther(RECT{2, 0, 8, 4}, RGB(0, 0, 255)), 0);
  // Releases the last reference, which must destroy the icon; DestroyIcon then fails because the
  // handle is already gone.
  picture.Reset();
  EXPECT_FALSE(DestroyIcon(icon));  // the picture took it
}

TEST(Picture, OverABitmapDrawsItAsItIsWhenRendered) {
  Canvas bitmapCanvas(2, 2, RGB(200, 0, 0));
  PICTDESC desc{sizeof(PICTDESC), PICTYPE_BITMAP, {}};
  desc.bmp.hbitmap = bitmapCanvas.bitmap();
  ComPtr<IPicture> picture;
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IID_IPicture, FALSE, picture.put_void()), S_OK);
  // Painted after the picture was made. Seeing the green pixel in the result shows that the
  // picture refers to the bitmap and took no copy.
  SetPixel(bitmapCanvas.dc(), 1, 1, RGB(0, 200, 0));
  Canvas canvas(2, 2, kBackground);
  ASSERT_EQ(RenderUpright(picture.Get(), canvas.dc(), 0, 0, 2, 2), S_OK);
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 200, 0));
  picture.Reset();
  EXPECT_EQ(GetObjectType(bitmapCanvas.bitmap()), OBJ_BITMAP);  // not the picture's to delete
}

// Covers a handle that is no bitmap, a kind that is not supported, a missing result pointer, a
// refused interface and a destroyed icon.
TEST(Picture, CreateRefusesWhatIsNoPicture) {
  HICON icon = BlueIconWithClearCorner();
  PICTDESC bitmap{sizeof(PICTDESC), PICTYPE_BITMAP, {}};
  bitmap.bmp.hbitmap = reinterpret_cast<HBITMAP>(0x1234);
  PICTDESC iconDesc{sizeof(PICTDESC), PICTYPE_ICON, {}};
  iconDesc.icon.hicon = icon;
  PICTDESC metafile{sizeof(PICTDESC), static_cast<UINT>(PICTYPE_METAFILE), {}};
  void* object = nullptr;
  EXPECT_EQ(OleCreatePictureIndirect(&bitmap, IID_IPicture, TRUE, &object), E_INVALIDARG);
  EXPECT_EQ(OleCreatePictureIndirect(&metafile, IID_IPicture, TRUE, &object), E_NOTIMPL);
  EXPECT_EQ(OleCreatePictureIndirect(&iconDesc, IID_IPicture, TRUE, nullptr), E_POINTER);
  // A refused interface leaves the icon with its caller, even when the picture was to own it.
  EXPECT_EQ(OleCreatePictureIndirect(&iconDesc, IID_IStream, TRUE, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // Succeeds only if none of the refused calls above took or destroyed the icon. The description
  // still holds the handle, so the next call tries a stale icon.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(OleCreatePictureIndirect(&iconDesc, IID_IPicture, TRUE, &object), E_INVALIDARG);
}

TEST(Picture, WithoutADescriptionIsUninitialised) {
  ComPtr<IPicture> picture;
  // No description is not an error: it yields a picture object without an image.
  ASSERT_EQ(OleCreatePictureIndirect(nullptr, IID_IPicture, FALSE, picture.put_void()), S_OK);
  SHORT type = 0;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_UNINITIALIZED);
}

TEST(Picture, DispatchAnswersItsPropertiesByName) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  ComPtr<IPictureDisp> disp;
  ASSERT_EQ(picture.As(IID_IPictureDisp, &disp), S_OK);
  // The names are spelled in mixed case on purpose, since dispatch names are matched without
  // regard to case.
  const struct {
    const char16_t* name;
    VARTYPE vt;
    LONG value;
  } cases[] = {{u"width", VT_I4, PixelsToHimetric(4)}, {u"Height", VT_I4, PixelsToHimetric(3)}, {u"TYPE", VT_I2, PICTYPE_BITMAP}};
  for (const auto& c : cases) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 0;
    ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, c.vt);
    // The variant's type decides which union member holds the value: iVal for VT_I2, lVal for
    // VT_I4.
    EXPECT_EQ(c.vt == VT_I2 ? result.iVal : result.lVal, c.value);
  }
  LPOLESTR unknown = const_cast<LPOLESTR>(u"Colour");
  DISPID id = 0;
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

// The slots a caller in another module reaches, through the raw vtable.
using vantrel::test::CallSlot;

// Slots 0 to 2 belong to IUnknown, so IPicture's own methods start at 3 with get_Handle. Moving a
// virtual method would break callers built against the standard layout even though the tests by
// name still passed.
TEST(Picture, SlotsStandInTheDocumentedOrder) {
  ComPtr<IPicture> picture;
  ASSERT_EQ(LoadPicture(ArrowGif(), picture), S_OK);
  OLE_HANDLE handle = 0;
  SHORT type = 0;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  DWORD attributes = 0;
  EXPECT_EQ(CallSlot(picture.Get(), 3, &handle), S_OK);
  EXPECT_EQ(CallSlot(picture.Get(), 5, &type), S_OK);
  EXPECT_EQ(CallSlot(picture.Get(), 6, &width), S_OK);
  EXPECT_EQ(CallSlot(picture.Get(), 7, &height), S_OK);
  EXPECT_EQ(CallSlot(picture.Get(), 16, &attributes), S_OK);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(type, PICTYPE_BITMAP);
  EXPECT_EQ(width, PixelsToHimetric(4));
  EXPECT_EQ(height, PixelsToHimetric(3));
  EXPECT_EQ(attributes, PICTURE_TRANSPARENT);
  Canvas canvas(4, 3, kBackground);
  // The arguments are spelled as LONG, and the null as LPCRECT, so that they have the types Render
  // declares. Height and width come from the slots called above.
  EXPECT_EQ(CallSlot(picture.Get(), 8, canvas.dc(), LONG{0}, LONG{0}, LONG{4}, LONG{3}, LONG{0}, height, width, -height,
                     static_cast<LPCRECT>(nullptr)),
            S_OK);
  ExpectArrow(canvas, 0, 0, 1);
}

}  // namespace
}  // namespace vantrel::picture::testing
