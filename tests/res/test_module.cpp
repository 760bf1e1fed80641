// The code of both test libraries: one source, so only the module it is linked into tells them
// apart. Both export the same names.
#include <string>

#include "platform/res/resources.h"
#include "test_ids.h"

namespace {

// Made among the library's static objects, which may rely on its resources being registered.
const std::u16string kTitleAtLoad = [] {
  WCHAR buffer[64];
  return LoadStringW(vantrel::res::ThisModule(), IDS_TITLE, buffer, 64) > 0 ? std::u16string(buffer) : u"";
}();

}  // namespace

extern "C" [[gnu::visibility("default")]] HINSTANCE ResTestThisModule() { return vantrel::res::ThisModule(); }

// A lookup made by the library's own code through its own handle.
extern "C" [[gnu::visibility("default")]] int ResTestLoadOwnString(UINT id, LPWSTR buffer, int size) {
  return LoadStringW(vantrel::res::ThisModule(), id, buffer, size);
}

extern "C" [[gnu::visibility("default")]] const char16_t* ResTestTitleAtLoad() { return kTitleAtLoad.c_str(); }
