// Writes the image files that the test resources (pictures.rc) are compiled from:
//   make-picture-test-data DIR
// three.ico   16, 32 and 48 pixel square images, red, green and blue, 32 bits with alpha
// small.ico   one 16 pixel image, yellow with a clear corner
// flag.bmp    17 x 19 at 4 bits: a flag in the top 12 rows, a code line in the 7 below
#include <cstdio>
#include <string>

#include "image_builders.h"

namespace {

using namespace vantrel::picture::testing;

Grid Square(int side, std::uint32_t colour) {
  return Grid{std::vector<std::string>(static_cast<std::size_t>(side), std::string(static_cast<std::size_t>(side), 'x')),
              {{'x', colour}}};
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const Bytes three = MakeIco({{16, 16, 32, MakeIconImage(Square(16, 0xFFFF0000))},
                               {32, 32, 32, MakeIconImage(Square(32, 0xFF00FF00))},
                               {48, 48, 32, MakeIconImage(Square(48, 0xFF0000FF))}});
  Grid small = Square(16, 0xFFFFFF00);
  small.legend['-'] = 0;
  small.rows[0][0] = '-';
  const Bytes smallIco = MakeIco({{16, 16, 32, MakeIconImage(small)}});

  Grid flag{{}, {{'r', 0xFFCC0000}, {'w', 0xFFFFFFFF}, {'b', 0xFF000080}, {'k', 0xFF000000}, {'g', 0xFFC0C0C0}}};
  for (int y = 0; y < 12; ++y) flag.rows.push_back(y < 6 ? "bbbbbbbrrrrrrrrrr" : "wwwwwwwwwwwwwwwww");
  for (int y = 0; y < 7; ++y) flag.rows.push_back(y % 2 == 0 ? "gkgkgkgkgkgkgkgkg" : "ggggggggggggggggg");
  const Bytes flagBmp = MakeBmp(flag, {4});

  if (!Write(dir + "/three.ico", three) || !Write(dir + "/small.ico", smallIco) || !Write(dir + "/flag.bmp", flagBmp)) {
    std::perror("make-picture-test-data");
    return 1;
  }
  return 0;
}
