/*
 * Writes a dialog's header, its optional font and then its controls in one pass. The plain and the
 * extended form share the sequence but differ in field order and widths, so `dialog.extended` is
 * tested at each such place.
 */
#include "tools/rc/dialog_writer.h"

#include "tools/rc/byte_writer.h"

namespace vantrel::rc {
namespace {

// The word 0xFFFF announces an ordinal in the next word. Otherwise the text follows with its NUL,
// so an empty text is a single zero word.
void NameOrOrdinal(ByteWriter& out, const res::NameOrOrdinal& value) {
  if (value.isOrdinal) {
    out.U16(0xFFFF);
    out.U16(value.ordinal);
  } else {
    out.Text(value.text);
  }
}

void Rect(ByteWriter& out, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  for (const SHORT v : {x, y, cx, cy}) out.U16(static_cast<std::uint16_t>(v));
}

}  // namespace

std::vector<std::uint8_t> WriteDialogTemplate(const res::DialogTemplate& dialog) {
  ByteWriter out;
  const auto count = static_cast<std::uint16_t>(dialog.items.size());
  if (dialog.extended) {
    // Version 1 and the 0xFFFF signature tell readers that this is the extended form; the plain
    // one starts directly with its style.
    out.U16(1);
    out.U16(0xFFFF);
    out.U32(dialog.helpId);
    out.U32(dialog.exStyle);
    out.U32(dialog.style);
  } else {
    out.U32(dialog.style);
    out.U32(dialog.exStyle);
  }
  out.U16(count);
  Rect(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  NameOrOrdinal(out, dialog.menu);
  NameOrOrdinal(out, dialog.windowClass);
  out.Text(dialog.title);
  if (dialog.font) {
    out.U16(dialog.font->pointSize);
    if (dialog.extended) {
      out.U16(dialog.font->weight);
      out.U8(dialog.font->italic);
      out.U8(dialog.font->charset);
    }
    out.Text(dialog.font->face);
  }
  for (const res::DialogItem& item : dialog.items) {
    // Each control starts on a 4-byte boundary, and the texts before it can end on any even
    // offset.
    out.Align(4);
    if (dialog.extended) {
      out.U32(item.helpId);
      out.U32(item.exStyle);
      out.U32(item.style);
    } else {
      out.U32(item.style);
      out.U32(item.exStyle);
    }
    Rect(out, item.x, item.y, item.cx, item.cy);
    // The extended form has a 32-bit id, the plain one keeps only the low 16 bits.
    if (dialog.extended) out.U32(item.id);
    else out.U16(static_cast<std::uint16_t>(item.id));
    NameOrOrdinal(out, item.windowClass);
    NameOrOrdinal(out, item.title);
    out.U16(0);  // no creation data
  }
  return out.Take();
}

}  // namespace vantrel::rc
