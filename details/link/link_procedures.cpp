// The window procedures of a link label and of its dialog.
#include <cstring>

#include "details/link/hyperlink.h"
#include "details/link/link_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/objects.h"
#include "platform/shell/shell.h"
#include "platform/user/messages.h"
#include "platform/user/system.h"
#include "platform/user/window.h"
#include "platform/user/window_proc.h"

namespace vantrel::details {
namespace {

constexpr COLORREF kLinkText = 0xFF0000;  // RGB(0, 0, 255)

// The dialog font the label's DC carries, underlined. Null when the DC cannot say what its font
// is (the link then keeps the dialog font).
HFONT CreateLinkFont(HDC dc) {
  TEXTMETRICA metrics{};
  if (GetTextMetricsA(dc, &metrics) == FALSE) return nullptr;
  char face[LF_FACESIZE] = {};
  if (GetTextFaceA(dc, LF_FACESIZE, face) <= 0) face[0] = '\0';
  LOGFONTA font{};
  font.lfHeight = metrics.tmHeight;  // positive: a cell height, as the metrics give it
  font.lfWeight = metrics.tmWeight;
  font.lfItalic = metrics.tmItalic;
  font.lfUnderline = 1;
  font.lfStrikeOut = metrics.tmStruckOut;
  font.lfCharSet = metrics.tmCharSet;
  font.lfPitchAndFamily = metrics.tmPitchAndFamily;
  std::memcpy(font.lfFaceName, face, sizeof font.lfFaceName);
  font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return CreateFontIndirectA(&font);
}

// The block of the record a window carries under property, its fields copied out under its
// lock; null for a window without one.
HGLOBAL FindRecord(HWND hwnd, const char* property, LinkRecord& fields) {
  HGLOBAL block = GetPropA(hwnd, property);
  const LockedRecord record(block);
  if (!record) return nullptr;
  fields = *record;
  return block;
}

// Colours a link label of the dialog: blue text over the white brush, in the link font.
LRESULT ColourLink(HGLOBAL block, HDC dc) {
  const LockedRecord record(block);
  if (!record) return 0;
  SetTextColor(dc, kLinkText);
  SetBkMode(dc, TRANSPARENT);
  if (record->linkFont == nullptr) record->linkFont = CreateLinkFont(dc);
  if (record->linkFont != nullptr) SelectObject(dc, record->linkFont);
  return reinterpret_cast<LRESULT>(record->backgroundBrush);
}

// A window being destroyed, its record freed, gives up its subclass: the procedure it had before
// gets WM_DESTROY.
LRESULT Unsubclass(HWND hwnd, WNDPROC previous, WPARAM wParam, LPARAM lParam) {
  SetWindowLongPtrA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  return CallWindowProcA(previous, hwnd, WM_DESTROY, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK LinkLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LinkRecord link;
  HGLOBAL block = FindRecord(hwnd, kLinkLabelProperty, link);
  if (block == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_HAND));
      return TRUE;
    case WM_NCHITTEST:
      // A static control reports itself transparent to the mouse; a link must get the clicks.
      return HTCLIENT;
    case WM_LBUTTONDOWN: {
      HWND owner = GetParent(hwnd);
      // The shell reports its own failures (no opener, not a URL); the click then does nothing.
      static_cast<void>(ShellExecuteA(owner != nullptr ? owner : hwnd, "open", link.url, nullptr, nullptr, SW_SHOWNORMAL));
      break;
    }
    case WM_DESTROY:
      RemovePropA(hwnd, kLinkLabelProperty);
      FreeUrl(link.url);
      GlobalFree(block);
      return Unsubclass(hwnd, link.previousProc, wParam, lParam);
    default:
      break;
  }
  return CallWindowProcA(link.previousProc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK LinkDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LinkRecord dialog;
  HGLOBAL block = FindRecord(hwnd, kLinkDialogProperty, dialog);
  if (block == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CTLCOLORSTATIC:
      if (GetPropA(reinterpret_cast<HWND>(lParam), kLinkLabelProperty) != nullptr) {
        return ColourLink(block, reinterpret_cast<HDC>(wParam));
      }
      break;
    case WM_DESTROY:
      RemovePropA(hwnd, kLinkDialogProperty);
      GlobalFree(block);
      DeleteObject(dialog.backgroundBrush);
      if (dialog.linkFont != nullptr) DeleteObject(dialog.linkFont);
      return Unsubclass(hwnd, dialog.previousProc, wParam, lParam);
    default:
      break;
  }
  return CallWindowProcA(dialog.previousProc, hwnd, message, wParam, lParam);
}

}  // namespace vantrel::details
