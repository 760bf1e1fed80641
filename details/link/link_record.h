// The record a link label and its dialog carry as a window property, and the scope in which it
// is read or written.
//
// A record lives in a movable global memory block; the property holds the block's handle. Its
// fields are raw handles on purpose: the record owns them (the URL copy, the brush, the font) and
// the window procedure that installed it frees them when its window gets WM_DESTROY.
#pragma once

#include "platform/com/globalmem.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/user_types.h"

namespace vantrel::details {

// "href_dat" on a link label, "href_dlg" on the dialog that holds links.
inline constexpr const char* kLinkLabelProperty = "href_dat";
inline constexpr const char* kLinkDialogProperty = "href_dlg";

struct LinkRecord {
  char* url = nullptr;                // label: the link's URL (a heap copy); dialog: null
  WNDPROC previousProc = nullptr;     // the window's procedure before it was subclassed
  HFONT linkFont = nullptr;           // dialog: the underlined font of its links, made on first use
  HBRUSH backgroundBrush = nullptr;   // dialog: the white brush of its links
};

// A heap copy of a URL (an empty one for null) and its release; null when memory runs out.
char* CopyUrl(const char* url);
void FreeUrl(char* url);

// A new movable block holding `fields`, unlocked; null when memory runs out.
HGLOBAL NewRecord(const LinkRecord& fields);

// Locks a record's block for one scope. A handle that is not a live block locks nothing: test
// it with the bool.
class LockedRecord {
 public:
  explicit LockedRecord(HGLOBAL block) : block_(block), record_(static_cast<LinkRecord*>(GlobalLock(block))) {}
  ~LockedRecord() {
    if (record_ != nullptr) GlobalUnlock(block_);
  }
  LockedRecord(const LockedRecord&) = delete;
  LockedRecord& operator=(const LockedRecord&) = delete;

  explicit operator bool() const { return record_ != nullptr; }
  LinkRecord* operator->() const { return record_; }
  LinkRecord& operator*() const { return *record_; }

 private:
  HGLOBAL block_;
  LinkRecord* record_;
};

}  // namespace vantrel::details
