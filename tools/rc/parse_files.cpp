// The resources taken from files: BITMAP, ICON, RCDATA and custom types.
#include "tools/rc/icon_file.h"
#include "tools/rc/parser.h"

namespace vantrel::rc {
namespace {

// A bitmap resource is the file after its 14-byte BITMAPFILEHEADER ("BM", size, reserved,
// offset of the pixels), which a module does not keep.
constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::size_t kSmallestBitmapInfoHeader = 12;

// Memory options may stand before the file name, as in LOGO BITMAP DISCARDABLE "logo.bmp". An
// inline block is caught here so that it gets its own message instead of DataFile's complaint
// about a missing quoted name.
std::optional<std::string> FileOperand(Parser& parser, std::string_view what) {
  parser.SkipMemoryOptions();
  if (Parser::IsKeyword(parser.Peek(), "BEGIN") || parser.Peek().IsPunct('{')) {
    parser.context().Error(parser.Peek().where, "inline resource data is not supported; name a file instead");
    return std::nullopt;
  }
  return parser.DataFile(what);
}

}  // namespace

void ParseBitmap(Parser& parser, ResName name, SourceLocation where) {
  const SourceLocation at = parser.Peek().where;
  const std::optional<std::string> file = FileOperand(parser, "a bitmap file name");
  if (!file) return;
  // The size test comes first: it keeps the two-byte compare and the begin() + 14 below inside the
  // file. The least that passes is 14 + 12 = 26 bytes, which leaves 12 bytes of data.
  if (file->size() < kBitmapFileHeaderSize + kSmallestBitmapInfoHeader || file->compare(0, 2, "BM") != 0) {
    parser.context().Error(at, "not a bitmap file");
    return;
  }
  parser.Add({ResName{true, kBitmapType, {}}, std::move(name),
              std::vector<std::uint8_t>(file->begin() + kBitmapFileHeaderSize, file->end())},
             where);
}

void ParseIcon(Parser& parser, ResName name, SourceLocation where) {
  const SourceLocation at = parser.Peek().where;
  const std::optional<std::string> file = FileOperand(parser, "an icon file name");
  if (!file) return;
  std::string why;
  std::optional<std::vector<IconImage>> images = ReadIconFile(*file, why);
  if (!images) {
    parser.context().Error(at, why);
    return;
  }
  // Ids are drawn before the group is written because the group is built from them: a first id of
  // 5 and three images give icons 5, 6 and 7.
  const std::optional<std::uint16_t> firstId = parser.IconIds(images->size(), at);
  if (!firstId) return;
  // Must run before the loop, which moves the bytes out of the images.
  std::vector<std::uint8_t> group = WriteIconGroup(*images, *firstId);
  std::uint16_t id = *firstId;
  for (IconImage& image : *images)
    parser.Add({ResName{true, kIconType, {}}, ResName{true, id++, {}}, std::move(image.bytes)}, where);
  // The type is part of the key in Add, so a group named 1 does not clash with icon image 1.
  parser.Add({ResName{true, kGroupIconType, {}}, std::move(name), std::move(group)}, where);
}

void ParseDataResource(Parser& parser, ResName type, ResName name, SourceLocation where) {
  const std::optional<std::string> file = FileOperand(parser, "a file name");
  if (!file) return;
  parser.Add({std::move(type), std::move(name), std::vector<std::uint8_t>(file->begin(), file->end())}, where);
}

}  // namespace vantrel::rc
