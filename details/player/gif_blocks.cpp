// Measuring GIF blocks: lengths from the block table, every read checked against the data.
#include "details/player/gif_blocks.h"

#include <cstring>

namespace vantrel::details {

namespace {

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kPlainTextLabel = 0x01;

constexpr std::size_t kApplicationHeader = 14;  // introducer, label, block size, 11 bytes
constexpr std::size_t kCommentHeader = 2;
constexpr std::size_t kGraphicControlLength = 8;
constexpr std::size_t kPlainTextHeader = 15;  // introducer, label, block size, 12 bytes
constexpr std::size_t kImageDescriptor = 10;  // separator, left, top, width, height, packed

// Bit 7 says a table is present, and the low three bits n give 2 << n entries of three bytes. 0x80
// gives 2 entries, 6 bytes; 0xF7 gives 256 entries, 768 bytes.
std::size_t ColourTableBytes(std::uint8_t packed) {
  return (packed & 0x80) != 0 ? 3u * (std::size_t{2} << (packed & 0x07)) : 0;
}

}  // namespace

bool IsGifSignature(GifBytes data) {
  return data.size() >= 6 && std::memcmp(data.data(), "GIF", 3) == 0 &&
         (std::memcmp(data.data() + 3, "87a", 3) == 0 || std::memcmp(data.data() + 3, "89a", 3) == 0);
}

std::optional<GifScreen> ReadGifScreen(GifBytes data) {
  if (data.size() < kGifHeaderBytes) return std::nullopt;
  GifScreen screen;
  // GIF words are little-endian: bytes 0x40 0x01 make 320.
  screen.width = data[6] | (data[7] << 8);
  screen.height = data[8] | (data[9] << 8);
  screen.tableBytes = ColourTableBytes(data[10]);
  // The whole table must be present, which keeps the background read below inside the data.
  if (data.size() < screen.blocksStart()) return std::nullopt;
  if (screen.tableBytes != 0) {
    // An index past the table leaves background unset. With 4 entries the blocks start at 25:
    // index 2 reads bytes 19 to 21, while index 4 would need bytes up to 28.
    const std::size_t entry = kGifHeaderBytes + 3u * data[11];
    if (entry + 3 <= screen.blocksStart())
      screen.background = static_cast<COLORREF>(data[entry] | (data[entry + 1] << 8) | (data[entry + 2] << 16));
  }
  return screen;
}

GifBlockReader::Kind GifBlockReader::KindAt(std::size_t at) const {
  if (at >= data_.size()) return Kind::Unrecognised;
  switch (data_[at]) {
    case kImageSeparator: return Kind::Image;
    case kTrailer: return Kind::Trailer;
    case kExtensionIntroducer: break;
    default: return Kind::Unrecognised;
  }
  if (at + 1 >= data_.size()) return Kind::Unrecognised;
  switch (data_[at + 1]) {
    case kApplicationLabel: return Kind::Application;
    case kCommentLabel: return Kind::Comment;
    case kGraphicControlLabel: return Kind::GraphicControl;
    case kPlainTextLabel: return Kind::PlainText;
    default: return Kind::Unrecognised;
  }
}

// Counts the size bytes and the zero terminator too: 03 a b c 00 measures 5.
std::optional<std::size_t> GifBlockReader::ChainLength(std::size_t at) const {
  std::size_t length = 0;
  for (;;) {
    // A sub-block that claims more bytes than remain is caught here on the next turn, as length
    // has then passed the end.
    if (at + length >= data_.size()) return std::nullopt;
    const std::size_t sub = data_[at + length];
    length += 1 + sub;
    if (sub == 0) return length;
  }
}

std::optional<std::size_t> GifBlockReader::Measure(std::size_t at) const {
  std::size_t header = 0;
  switch (KindAt(at)) {
    case Kind::Trailer: return at + 1 <= data_.size() ? std::optional<std::size_t>(1) : std::nullopt;
    case Kind::GraphicControl:
      return at + kGraphicControlLength <= data_.size() ? std::optional(kGraphicControlLength) : std::nullopt;
    case Kind::Application: header = kApplicationHeader; break;
    case Kind::Comment: header = kCommentHeader; break;
    case Kind::PlainText: header = kPlainTextHeader; break;
    case Kind::Image:
      if (at + kImageDescriptor > data_.size()) return std::nullopt;
      // The packed byte at offset 9 sizes the local colour table. Without a table the header is 11
      // bytes; with 0x81 it is 10 + 12 + 1 = 23.
      header = kImageDescriptor + ColourTableBytes(data_[at + 9]) + 1;  // the LZW minimum code size
      break;
    case Kind::Unrecognised: return std::nullopt;
  }
  // The extension headers were not checked against the size above; one that runs past the end
  // makes ChainLength start beyond the data and return null.
  const std::optional<std::size_t> chain = ChainLength(at + header);
  if (!chain) return std::nullopt;
  return header + *chain;
}

// On failure offset_ does not move.
bool GifBlockReader::Skip() {
  const std::optional<std::size_t> length = Measure(offset_);
  if (!length) return false;
  offset_ += *length;
  return true;
}

bool GifBlockReader::SkipToGraphicBlock() {
  for (;;) {
    const Kind kind = KindAt(offset_);
    // Any other kind ends the skipping; a control extension, plain text or image can begin a
    // graphic block.
    if (kind != Kind::Application && kind != Kind::Comment) return kind != Kind::Trailer && kind != Kind::Unrecognised;
    if (!Skip()) return false;
  }
}

bool GifBlockReader::SkipGraphicBlock() {
  // Shares the extraction walk, so skipping and extracting move the offset alike and refuse the
  // same blocks.
  return ExtractGraphicBlock().has_value();
}

std::optional<GraphicBlock> GifBlockReader::ExtractGraphicBlock() {
  const std::size_t from = offset_;
  // Each failure puts the offset back to the start of the call, even when some extensions were
  // already passed.
  const auto fail = [&] {
    offset_ = from;
    return std::nullopt;
  };
  if (!SkipToGraphicBlock()) return fail();
  GraphicBlock block;
  block.start = offset_;
  if (KindAt(offset_) == Kind::GraphicControl) {
    // Measuring first proves that all 8 bytes are there before the flags and delay are read.
    if (!Measure(offset_)) return fail();
    // Disposal is bits 2 to 4 of the flags: 0x09 >> 2 is 2, restore to background.
    block.disposal = (data_[offset_ + 3] >> 2) & 0x07;
    block.delay = Word(offset_ + 4);
    // Cannot fail, as the block was just measured. A further control extension met in the loop
    // below is skipped like any other, so the first one's delay and disposal stand.
    Skip();
    // Extensions between the control extension and its graphic travel with the frame.
    for (Kind kind = KindAt(offset_); kind != Kind::Image && kind != Kind::PlainText; kind = KindAt(offset_))
      if (kind == Kind::Trailer || kind == Kind::Unrecognised || !Skip()) return fail();
  }
  const std::size_t graphic = offset_;
  // Once this succeeds the whole image descriptor is known to lie in the data, so the Word reads
  // below stay in range.
  if (!Skip()) return fail();
  if (KindAt(graphic) == Kind::Image) {
    block.left = static_cast<int>(Word(graphic + 1));
    block.top = static_cast<int>(Word(graphic + 3));
    block.width = static_cast<int>(Word(graphic + 5));
    block.height = static_cast<int>(Word(graphic + 7));
  } else {
    block.width = screen_.width;
    block.height = screen_.height;
  }
  block.end = offset_;
  return block;
}

}  // namespace vantrel::details
