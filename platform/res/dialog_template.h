// Dialog templates as they are kept in a module's resources, and a reader for them.
//
// The in-memory layout is the documented one, which dialog creation walks: a DLGTEMPLATE
// (style, extended style, item count, x, y, cx, cy) or a DLGTEMPLATEEX (version 1, signature
// 0xFFFF, help id, extended style, style, item count, x, y, cx, cy); then the menu, the window
// class and the title, each a NUL-terminated UTF-16 string or 0xFFFF and an ordinal (0 alone for
// none); with DS_SETFONT the point size (DLGTEMPLATEEX: also weight, italic, charset) and the
// face name. Every item starts on a DWORD boundary: DLGITEMTEMPLATE (style, extended style, x, y,
// cx, cy, WORD id) or DLGITEMTEMPLATEEX (help id, extended style, style, x, y, cx, cy, DWORD
// id), then its class and title, then a WORD of creation data length and the data. All
// coordinates are dialog units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace vantrel::res {

// The predefined control classes, as ordinals in a template.
inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kEditClass = 0x0081;
inline constexpr WORD kStaticClass = 0x0082;
inline constexpr WORD kListBoxClass = 0x0083;
inline constexpr WORD kScrollBarClass = 0x0084;
inline constexpr WORD kComboBoxClass = 0x0085;

// A string, or an ordinal in its place (0xFFFF then the value).
struct NameOrOrdinal {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string text;
  friend bool operator==(const NameOrOrdinal&, const NameOrOrdinal&) = default;
};

struct DialogFont {
  WORD pointSize = 0;
  WORD weight = 0;  // DLGTEMPLATEEX only
  BYTE italic = 0;  // DLGTEMPLATEEX only
  BYTE charset = 0; // DLGTEMPLATEEX only
  std::u16string face;
};

struct DialogItem {
  DWORD helpId = 0;  // DLGITEMTEMPLATEEX only
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;  // a DLGITEMTEMPLATE's WORD, zero-extended
  NameOrOrdinal windowClass;
  NameOrOrdinal title;
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;         // empty text: none
  NameOrOrdinal windowClass;  // empty text: the dialog class
  std::u16string title;
  std::optional<DialogFont> font;  // present when the style has DS_SETFONT
  std::vector<DialogItem> items;
};

// The template in `size` bytes at `data` (any alignment), or nullopt when it is cut short or
// malformed. Bytes after the last item are ignored.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size);

}  // namespace vantrel::res
