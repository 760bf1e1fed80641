/*
 * Decodes both dialog template layouts into one DialogTemplate. The first two words decide the
 * layout; the rest of the header, the optional font and the items follow, all pulled in order
 * through one Reader. Failure is sticky in the Reader: reads after it yield zeros or empty values,
 * and ParseDialogTemplate turns it into nullopt at the end.
 */
#include "platform/res/dialog_template.h"

#include <cstdint>
#include <cstring>

namespace vantrel::res {
namespace {

constexpr DWORD kSetFontStyle = 0x40;  // DS_SETFONT; DS_SHELLFONT includes it
constexpr std::size_t kMaxTextUnits = 0xFFFF;

// Reads little-endian fields from a bounded span; the first failed read makes every later one
// fail too, so a parse checks once at the end of each part.
class Reader {
 public:
  Reader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }

  // offset_ never passes size_, so the subtraction cannot wrap. memcpy allows fields at any
  // address.
  template <class T>
  T Read() {
    T value{};
    if (ok_ && size_ - offset_ >= sizeof(T)) {
      std::memcpy(&value, data_ + offset_, sizeof(T));
      offset_ += sizeof(T);
    } else {
      ok_ = false;
    }
    return value;
  }

  // A failed read yields 0, which ends the loop just as a terminator does.
  std::u16string Text() {
    std::u16string text;
    for (char16_t c; (c = Read<char16_t>()) != 0 && ok_;) {
      if (text.size() == kMaxTextUnits) ok_ = false;
      text.push_back(c);
    }
    return text;
  }

  NameOrOrdinal NameOrId() {
    NameOrOrdinal value;
    const std::size_t start = offset_;
    if (Read<WORD>() == 0xFFFF) {
      value.isOrdinal = true;
      value.ordinal = Read<WORD>();
    } else if (ok_) {
      // The word was the first character or the terminator, so it is read again as text.
      offset_ = start;
      value.text = Text();
    }
    return value;
  }

  std::vector<BYTE> Bytes(std::size_t count) {
    if (!ok_ || size_ - offset_ < count) {
      ok_ = false;
      return {};
    }
    std::vector<BYTE> bytes(data_ + offset_, data_ + offset_ + count);
    offset_ += count;
    return bytes;
  }

  void AlignToDword() {
    // Rounds the offset from the template's start, not the address: 26 becomes 28, and 28 stays.
    const std::size_t aligned = (offset_ + 3) & ~std::size_t{3};
    if (aligned > size_) {
      ok_ = false;
    } else {
      offset_ = aligned;
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

DialogItem ReadItem(Reader& in, bool extended) {
  DialogItem item;
  in.AlignToDword();
  if (extended) {
    item.helpId = in.Read<DWORD>();
    item.exStyle = in.Read<DWORD>();
    item.style = in.Read<DWORD>();
  } else {
    item.style = in.Read<DWORD>();
    item.exStyle = in.Read<DWORD>();
  }
  item.x = in.Read<SHORT>();
  item.y = in.Read<SHORT>();
  item.cx = in.Read<SHORT>();
  item.cy = in.Read<SHORT>();
  item.id = extended ? in.Read<DWORD>() : in.Read<WORD>();
  item.windowClass = in.NameOrId();
  item.title = in.NameOrId();
  // A DLGITEMTEMPLATE counts its length word in the length; a DLGITEMTEMPLATEEX does not.
  const WORD length = in.Read<WORD>();
  if (!extended && length == 1) in.Fail();
  // Without the extended layout a length of 6 means 4 data bytes, and 0 means none; for 1 the
  // Reader has already failed, so the wrapped count is never used.
  item.creationData = in.Bytes(extended || length == 0 ? length : length - 2u);
  return item;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size) {
  if (data == nullptr) return std::nullopt;
  Reader in(data, size);
  DialogTemplate dialog;
  WORD count = 0;
  const WORD version = in.Read<WORD>();
  const WORD signature = in.Read<WORD>();
  dialog.extended = in.ok() && version == 1 && signature == 0xFFFF;
  if (dialog.extended) {
    dialog.helpId = in.Read<DWORD>();
    dialog.exStyle = in.Read<DWORD>();
    dialog.style = in.Read<DWORD>();
  } else {
    // Without the extended signature the two words already read are the halves of the style, low
    // one first: 0x0040 and 0x80C8 give 0x80C80040.
    dialog.style = version | (DWORD{signature} << 16);
    dialog.exStyle = in.Read<DWORD>();
  }
  count = in.Read<WORD>();
  dialog.x = in.Read<SHORT>();
  dialog.y = in.Read<SHORT>();
  dialog.cx = in.Read<SHORT>();
  dialog.cy = in.Read<SHORT>();
  dialog.menu = in.NameOrId();
  dialog.windowClass = in.NameOrId();
  dialog.title = in.Text();
  if ((dialog.style & kSetFontStyle) != 0) {
    DialogFont font;
    font.pointSize = in.Read<WORD>();
    if (dialog.extended) {
      font.weight = in.Read<WORD>();
      font.italic = in.Read<BYTE>();
      font.charset = in.Read<BYTE>();
    }
    font.face = in.Text();
    dialog.font = std::move(font);
  }
  // Stopping at the first failure keeps a count of 65535 in a short template from filling the
  // vector with empty items.
  for (WORD i = 0; i < count && in.ok(); ++i) dialog.items.push_back(ReadItem(in, dialog.extended));
  if (!in.ok()) return std::nullopt;
  return dialog;
}

}  // namespace vantrel::res
