// Creating fonts and reading what a DC's font is.
#include <algorithm>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/gdi/dc_state.h"
#include "platform/gdi/font_face.h"

namespace {

using namespace vantrel::gdi::detail;

// The DC's font instance, or null for a bad DC.
std::shared_ptr<const FontInstance> FontOf(HDC handle) {
  auto dc = FindDc(handle);
  if (!dc) return nullptr;
  // The instance is taken under the DC's lock; the shared pointer keeps it alive for the caller
  // after the lock is released, even if another font is then selected.
  std::lock_guard lock(dc->mutex);
  return dc->state.font->instance;
}

// The fields before lfFaceName have the same layout in both structs, so they are copied as one
// block; only the name is converted.
LOGFONTW ToWide(const LOGFONTA& ansi) {
  LOGFONTW wide{};
  std::memcpy(&wide, &ansi, offsetof(LOGFONTA, lfFaceName));
  // The scan stops at LF_FACESIZE, so a name that fills all 32 characters without a NUL is not
  // read past its end.
  std::size_t length = 0;
  while (length < LF_FACESIZE && ansi.lfFaceName[length] != 0) ++length;
  std::u16string name = vantrel::AnsiToWide(std::string_view(ansi.lfFaceName, length));
  // At most 31 units are copied, which leaves the last one zero from the initialisation as the
  // terminator.
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), wide.lfFaceName);
  return wide;
}

BYTE AnsiChar(WCHAR c) {
  unsigned char byte = '?';
  vantrel::WideToCp1252(c, byte);
  return byte;
}

}  // namespace

extern "C" HFONT CreateFontIndirectW(const LOGFONTW* logfont) {
  if (logfont == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewFontHandle(*logfont, false);
}

extern "C" HFONT CreateFontIndirectA(const LOGFONTA* logfont) {
  if (logfont == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTW wide = ToWide(*logfont);
  return NewFontHandle(wide, false);
}

extern "C" HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                             DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing: a plain cast to BYTE would turn a flag of 256 into 0.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies at most 31 units; the zeroed struct supplies the NUL, and a null faceName leaves the
  // name empty.
  for (int i = 0; faceName != nullptr && i < LF_FACESIZE - 1 && faceName[i] != 0; ++i) lf.lfFaceName[i] = faceName[i];
  return CreateFontIndirectW(&lf);
}

extern "C" HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                             DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  std::u16string name = faceName ? vantrel::AnsiToWide(faceName) : std::u16string();
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, name.c_str());
}

extern "C" BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  auto font = FontOf(dc);
  if (!font || metrics == nullptr) return FALSE;
  *metrics = font->metrics;
  return TRUE;
}

extern "C" BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  auto font = FontOf(dc);
  if (!font || metrics == nullptr) return FALSE;
  const TEXTMETRICW& w = font->metrics;
  // The eleven LONG fields before tmFirstChar line up in both structs. After them the character
  // fields are WCHAR in one and BYTE in the other, so the rest is set field by field.
  std::memcpy(metrics, &w, offsetof(TEXTMETRICW, tmFirstChar));
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = AnsiChar(w.tmDefaultChar);
  metrics->tmBreakChar = AnsiChar(w.tmBreakChar);
  metrics->tmItalic = w.tmItalic;
  metrics->tmUnderlined = w.tmUnderlined;
  metrics->tmStruckOut = w.tmStruckOut;
  metrics->tmPitchAndFamily = w.tmPitchAndFamily;
  metrics->tmCharSet = w.tmCharSet;
  return TRUE;
}

extern "C" int GetTextFaceW(HDC dc, int count, LPWSTR faceName) {
  auto font = FontOf(dc);
  if (!font) return 0;
  const std::u16string& name = font->faceName;
  // Tested before count, so a length query works with any count, zero included.
  if (faceName == nullptr) return static_cast<int>(name.size()) + 1;
  if (count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Leaves room for the NUL: for "Arial" and a count of 4, three characters and the NUL are
  // written and 3 is returned.
  int copied = std::min(static_cast<int>(name.size()), count - 1);
  std::copy_n(name.begin(), copied, faceName);
  faceName[copied] = 0;
  return copied;
}

extern "C" int GetTextFaceA(HDC dc, int count, LPSTR faceName) {
  auto font = FontOf(dc);
  if (!font) return 0;
  // Converted first, so the reported length and the truncation both count ANSI bytes, not UTF-16
  // units.
  std::string name = vantrel::WideToAnsi(font->faceName);
  if (faceName == nullptr) return static_cast<int>(name.size()) + 1;
  if (count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int copied = std::min(static_cast<int>(name.size()), count - 1);
  std::copy_n(name.begin(), copied, faceName);
  faceName[copied] = 0;
  return copied;
}

extern "C" BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  auto font = FontOf(dc);
  if (!font || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
    // For a bad DC the last error stays as FontOf left it.
    if (font) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // count is in UTF-16 units, but a surrogate pair becomes one code point and so adds a single
  // advance.
  std::u32string codes = ToCodePoints(std::u16string_view(text, static_cast<std::size_t>(count)));
  LONG width = 0;
  for (int advance : Advances(*font, codes)) width += advance;
  *size = SIZE{width, font->metrics.tmHeight};
  return TRUE;
}

extern "C" BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  // Tested before the view is built, as a negative count would become a huge length; the DC and
  // size are checked by the wide version.
  if (count < 0 || (text == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string wide = vantrel::AnsiToWide(std::string_view(text ? text : "", static_cast<std::size_t>(count)));
  // The converted length is passed on, since it may differ from the byte count.
  return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), size);
}
