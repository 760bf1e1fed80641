// Writes the player test program's resource files into the folder given: arrow.gif, arrow.bmp.
#include <fstream>
#include <string>

#include "tests/details/player_test_data.h"

namespace {

bool Write(const std::string& path, const vantrel::details::testing::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  return Write(folder + "/arrow.gif", vantrel::details::testing::ArrowGif()) &&
                 Write(folder + "/arrow.bmp", vantrel::details::testing::ArrowBmp())
             ? 0
             : 1;
}
