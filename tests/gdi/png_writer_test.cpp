/*
 * Writes small surfaces to PNG files and checks what comes of it. The first test reads its file
 * back through libpng, so channel order and alpha are checked independently of the writer; the
 * second covers an unreachable path and an empty surface.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gdi/png_writer.h"

namespace {

// The process id keeps test runs going on at the same time out of each other's files: process 41
// with "-write.png" gets vantrel-gdi-41-write.png.
std::filesystem::path TempPath(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("vantrel-gdi-") + std::to_string(::getpid()) + name);
}

TEST(WritePng, WritesTheSurfaceAsRgba) {
  vantrel::gdi::Surface surface(3, 2);
  surface.at(0, 0) = 0xFFFF0000u;  // opaque red
  surface.at(1, 0) = 0xFF00FF00u;
  surface.at(2, 1) = 0x800000FFu;  // half-transparent blue
  const auto path = TempPath("-write.png");
  ASSERT_TRUE(vantrel::gdi::WritePng(surface, path.c_str()));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // The format is set between begin and finish: libpng then converts to 8-bit RGBA, and
  // PNG_IMAGE_SIZE counts 3 * 2 * 4 = 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  const std::vector<png_byte> first(rgba.begin(), rgba.begin() + 8);
  EXPECT_EQ(first, (std::vector<png_byte>{255, 0, 0, 255, 0, 255, 0, 255}));
  // The last pixel is (2, 1): 0x800000FF comes back as blue 255 with alpha 128, so the colour is
  // not scaled by its alpha.
  const std::vector<png_byte> last(rgba.end() - 4, rgba.end());
  EXPECT_EQ(last, (std::vector<png_byte>{0, 0, 255, 128}));
  std::filesystem::remove(path);
}

TEST(WritePng, FailsWithoutLeavingAFile) {
  vantrel::gdi::Surface surface(2, 2);
  EXPECT_FALSE(vantrel::gdi::WritePng(surface, "/nonexistent-dir/x.png"));
  vantrel::gdi::Surface empty(0, 0);
  const auto path = TempPath("-empty.png");
  EXPECT_FALSE(vantrel::gdi::WritePng(empty, path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
