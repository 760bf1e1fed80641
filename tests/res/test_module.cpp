// The code of both test libraries: one source, so only the module it is linked into tells them
// apart. Both export the same names.
#include "platform/res/resources.h"

extern "C" [[gnu::visibility("default")]] HINSTANCE ResTestThisModule() { return vantrel::res::ThisModule(); }

// A lookup made by the library's own code through its own handle.
extern "C" [[gnu::visibility("default")]] int ResTestLoadOwnString(UINT id, LPWSTR buffer, int size) {
  return LoadStringW(vantrel::res::ThisModule(), id, buffer, size);
}
