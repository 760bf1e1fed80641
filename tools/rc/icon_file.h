// Icon files (.ico) split as a module keeps them: every image becomes an RT_ICON resource of
// its own, and an RT_GROUP_ICON directory (platform/res/icon_group.h) names them by id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::rc {

struct IconImage {
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t colorCount = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::vector<std::uint8_t> bytes;
};

// The images of an .ico file, or nullopt with the reason in `why`.
std::optional<std::vector<IconImage>> ReadIconFile(const std::string& file, std::string& why);
// The group directory for `images`, which become RT_ICON ids firstId, firstId + 1, ...
std::vector<std::uint8_t> WriteIconGroup(const std::vector<IconImage>& images, std::uint16_t firstId);

}  // namespace vantrel::rc
