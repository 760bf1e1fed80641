// Damaged pictures: every cut and many single-byte changes of good GIF, BMP and ICO files load
// or fail with an HRESULT, and what loads renders. The sanitizer builds catch any read outside
// the data on the way.
#include <gtest/gtest.h>

#include "picture_helpers.h"
#include "tests/gdi/canvas.h"

namespace vantrel::picture::testing {
namespace {

const std::vector<std::uint32_t> kPalette = {0x009900, 0x006600, 0x339933, 0xCCFFCC};

std::vector<std::pair<const char*, Bytes>> Samples() {
  GifSpec gif{3, 2, kPalette, 0, {}};
  gif.frames.push_back({0, 0, 3, 2, {0, 1, 2, 3, 2, 1}, true, 3, 5});
  gif.frames.push_back({1, 1, 1, 1, {2}});
  const Grid grid{{"ab-", "-ba"}, {{'a', 0xFFFF0000}, {'b', 0xFF0000FF}, {'-', 0}}};
  return {{"gif", MakeGif(gif)},
          {"bmp", MakeBmp(grid, {4})},
          {"ico", MakeIco({{3, 2, 32, MakeIconImage(grid, 32)}, {3, 2, 24, MakeIconImage(grid, 24)}})}};
}

// Loads or fails as a picture loader may; what loads must draw.
void ExpectCleanOutcome(const Bytes& data, const std::string& what) {
  ComPtr<IPicture> picture;
  const HRESULT hr = LoadPicture(data, picture);
  if (hr != S_OK) {
    EXPECT_TRUE(hr == CTL_E_INVALIDPICTURE || hr == E_OUTOFMEMORY) << what << ": " << std::hex << hr;
    EXPECT_FALSE(picture) << what;
    return;
  }
  gdi::testing::Canvas canvas(8, 8);
  EXPECT_EQ(RenderUpright(picture.Get(), canvas.dc(), 0, 0, 8, 8), S_OK) << what;
}

TEST(BrokenPictures, EveryCutLoadsCleanly) {
  for (const auto& [name, bytes] : Samples()) {
    for (std::size_t size = 0; size < bytes.size(); ++size)
      ExpectCleanOutcome(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)),
                         std::string(name) + " cut at " + std::to_string(size));
  }
}

TEST(BrokenPictures, EveryChangedByteLoadsCleanly) {
  for (const auto& [name, bytes] : Samples()) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
        Bytes changed = bytes;
        changed[at] = value;
        ExpectCleanOutcome(changed, std::string(name) + " byte " + std::to_string(at) + " = " + std::to_string(value));
      }
    }
  }
}

}  // namespace
}  // namespace vantrel::picture::testing
