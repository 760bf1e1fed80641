#include "details/link/hyperlink.h"

#include <utility>

#include "details/link/link_record.h"
#include "platform/base/unique_any.h"
#include "platform/gdi/objects.h"
#include "platform/user/window.h"
#include "platform/user/window_proc.h"

namespace vantrel::details {
namespace {

using UniqueUrl = UniqueAny<char*, FreeUrl>;

constexpr COLORREF kLinkBackground = 0xFFFFFF;

WNDPROC CurrentProc(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWL_WNDPROC)); }

// A label that is a link already keeps its one subclass and takes the new URL; when no copy can
// be made it keeps the old one.
void ReplaceUrl(HGLOBAL block, const char* url) {
  const LockedRecord record(block);
  if (!record) return;
  UniqueUrl copy(CopyUrl(url));
  if (!copy) return;
  FreeUrl(std::exchange(record->url, copy.release()));
}

void SubclassLabel(HWND label, const char* url) {
  UniqueUrl copy(CopyUrl(url));
  if (!copy) return;
  UniqueHglobal block(NewRecord(LinkRecord{copy.get(), CurrentProc(label), nullptr, nullptr}));
  if (!block || SetPropA(label, kLinkLabelProperty, block.get()) == FALSE) return;
  // The property owns the record now, and the record the copy.
  static_cast<void>(copy.release());
  static_cast<void>(block.release());
  SetWindowLongPtrA(label, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkLabelProc));
}

void SubclassDialog(HWND dialog) {
  UniqueGdi<HBRUSH> brush(CreateSolidBrush(kLinkBackground));
  if (!brush) return;
  UniqueHglobal block(NewRecord(LinkRecord{nullptr, CurrentProc(dialog), nullptr, brush.get()}));
  if (!block || SetPropA(dialog, kLinkDialogProperty, block.get()) == FALSE) return;
  static_cast<void>(brush.release());
  static_cast<void>(block.release());
  SetWindowLongPtrA(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkDialogProc));
}

}  // namespace

void MakeHyperlink(HWND dialog, int id, const char* text, const char* url) {
  if (IsWindow(dialog) == FALSE) return;
  if (HWND label = GetDlgItem(dialog, id); label != nullptr) {
    SetWindowTextA(label, text);
    if (HGLOBAL block = GetPropA(label, kLinkLabelProperty); block != nullptr) {
      ReplaceUrl(block, url);
    } else {
      SubclassLabel(label, url);
    }
  }
  if (GetPropA(dialog, kLinkDialogProperty) == nullptr) SubclassDialog(dialog);
}

}  // namespace vantrel::details
