// What the extended combo box and its drop-down list share: the items, the current one, the
// pop-up while it is open, and the drawing of one item.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/combo_box_ex_control.h"
#include "platform/user/icon/image_list.h"

namespace vantrel::user::controls::combo_ex {

struct Item {
  std::u16string text;
  int image = -1;  // -1: no picture
  int selectedImage = -1;
  bool hasSelectedImage = false;  // else the selected look uses image
  int overlay = -1;
  int indent = 0;
  LPARAM data = 0;
};

struct ComboEx {
  std::vector<Item> items;
  int current = -1;
  HIMAGELIST images = nullptr;  // the caller's
  HFONT font = nullptr;         // null: the system font
  int droppedHeight = 0;        // the height asked for, which is the list's and the box's together
  bool focused = false;
  HWND list = nullptr;  // the pop-up while the list is open
  int hot = -1;         // the item highlighted in the list
  int top = 0;          // the first item the list shows
  int rows = 1;         // how many rows the open list has room for
  bool pressing = false;  // the left button went down on the box to open the list and is still down

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
};

inline HGDIOBJ FontOf(const ComboEx& c) {
  return c.font != nullptr ? static_cast<HGDIOBJ>(c.font) : GetStockObject(SYSTEM_FONT);
}

// Null for a window that is not an extended combo box being run by this thread.
ComboEx* From(HWND combo);

// Pixels between the picture and the text, and around the text's highlight.
inline constexpr int kPictureGap = 2;
inline constexpr int kTextMargin = 2;
inline constexpr int kIndentWidth = 10;
// The list's frame.
inline constexpr int kListBorder = 1;

// The height of one item: its text or picture, whichever is taller, and a pixel above and below.
int ItemHeight(const ComboEx& c);

struct ItemLook {
  bool selectedPicture = false;  // draw iSelectedImage when the item has one
  bool highlighted = false;      // the text on the highlight colour
  bool focusRing = false;
  bool grey = false;  // disabled
};
// Draws an item's picture and text from the left of row, centred in its height; the font is
// already in dc.
void DrawItem(HDC dc, const ComboEx& c, const Item& item, const RECT& row, const ItemLook& look);

// How the list closes: chosen (Enter, a click on an item), cancelled (Escape, a click outside,
// the focus leaving) or hidden by CB_SHOWDROPDOWN.
enum class Close { Choose, Cancel, Hide };

// Opens the list under the box; CBN_DROPDOWN goes first. False when it did not open (the parent
// destroyed the box, or the pop-up could not be made).
bool OpenList(HWND combo);
// Closes the list, takes the highlighted item when chosen, then notifies. combo may be gone after.
void CloseList(HWND combo, Close how);
// Destroys the pop-up without a word to the parent (the box going away).
void DropList(ComboEx& c);
// Moves the highlight to index (clamped), scrolling it into view.
void SetHot(ComboEx& c, int index);
// The rows the open list shows.
int VisibleRows(const ComboEx& c);
// Repaints the list after its items changed, keeping the highlight and scroll inside them.
void RefreshList(ComboEx& c);

}  // namespace vantrel::user::controls::combo_ex
