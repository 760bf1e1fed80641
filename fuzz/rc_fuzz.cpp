// The resource compiler on arbitrary scripts: every input ends in resources or an error. The
// script may include a header and name data files that exist in memory, so the preprocessor
// and the file resources are reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/rc/blob_writer.h"
#include "tools/rc/files.h"
#include "tools/rc/rc.h"

namespace {

// A bitmap file header and the start of its info header; an icon file with one 4-byte image.
constexpr char kBitmap[] = "BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0\1\0\x18\0";
constexpr char kIcon[] = "\0\0\1\0\1\0\1\1\0\0\1\0\x20\0\4\0\0\0\x16\0\0\0abcd";

const vantrel::rc::MemoryFiles& Files() {
  static const vantrel::rc::MemoryFiles files = [] {
    vantrel::rc::MemoryFiles f;
    f.Add("ids.h", "#define IDD_PANEL 103\n#define IDC_LIST 208\nint ignored(void);\n");
    f.Add("a.bmp", std::string(kBitmap, sizeof kBitmap - 1));
    f.Add("a.ico", std::string(kIcon, sizeof kIcon - 1));
    f.Add("a.gif", "GIF89a");
    return f;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantrel::rc::MemoryFiles files = Files();
  files.Add("fuzz.rc", std::string(reinterpret_cast<const char*>(data), size));
  const vantrel::rc::CompileResult result = vantrel::rc::Compile("fuzz.rc", files);
  if (!result.error) {
    std::string why;
    vantrel::rc::WriteBlob(result.resources, why);
  }
  return 0;
}
