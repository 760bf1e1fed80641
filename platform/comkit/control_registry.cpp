// Reading a control class's MiscStatus and user type from HKEY_CLASSES_ROOT\CLSID.
#include "platform/comkit/control_registry.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/com/comerrors.h"
#include "platform/com/taskmem.h"
#include "platform/registry/registry.h"

namespace vantrel::comkit {

namespace {

// Far longer than any name or number a class registers; a longer value reads as missing.
constexpr DWORD kMaxValueChars = 260;

std::u16string ClassKey(const CLSID& clsid) {
  // A GUID in braces takes 38 characters and a terminator, so 40 is enough and StringFromGUID2
  // does not fail for lack of room.
  std::array<OLECHAR, 40> text{};
  StringFromGUID2(clsid, text.data(), static_cast<int>(text.size()));
  return std::u16string(u"CLSID\\") + text.data();
}

bool ClassRegistered(const std::u16string& key) {
  HKEY opened = nullptr;
  // Any failure to open counts as unregistered, denied access included. The key is opened just to
  // test for it and closed at once.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// The default string value of HKCR\subKey; false when it is missing, not a string or too long.
bool ReadDefaultString(const std::u16string& subKey, std::u16string& value) {
  std::array<WCHAR, kMaxValueChars + 1> buffer{};
  // RegGetValueW takes the size in bytes, not characters. It also ensures that the string it
  // returns is terminated, which the assignment below relies on.
  DWORD bytes = sizeof(buffer);
  if (RegGetValueW(HKEY_CLASSES_ROOT, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  value = buffer.data();
  return true;
}

std::u16string DecimalText(DWORD n) {
  std::u16string digits;
  // The loop runs at least once so that 0 gives "0" and not an empty name. For 13 it puts down 3,
  // then inserts 1 in front.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return digits;
}

// Text that does not start with a digit gives 0: "12 x" reads as 12, "x12" as 0.
DWORD ParseDecimal(const std::u16string& text) {
  DWORD value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<DWORD>(c - u'0');
  }
  return value;
}

}  // namespace

HRESULT ReadMiscStatus(const CLSID& clsid, DWORD aspect, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = 0;
  const std::u16string key = ClassKey(clsid);
  if (!ClassRegistered(key)) return REGDB_E_CLASSNOTREG;
  const std::u16string misc = key + u"\\MiscStatus";
  std::u16string text;
  // The aspect's own value wins. If it exists but is not a number the status is 0, with no second
  // look at the default. With neither value the result is still S_OK with 0.
  if (ReadDefaultString(misc + u"\\" + DecimalText(aspect), text) || ReadDefaultString(misc, text)) {
    *status = ParseDecimal(text);
  }
  return S_OK;
}

HRESULT ReadUserType(const CLSID& clsid, DWORD form, LPOLESTR* userType) {
  if (userType == nullptr) return E_POINTER;
  *userType = nullptr;
  const std::u16string key = ClassKey(clsid);
  std::u16string name;
  const bool aux = (form == 2 || form == 3) &&
                   ReadDefaultString(key + u"\\AuxUserType\\" + DecimalText(form), name);
  // There is no separate test for the class key, since a missing key and a missing name both fail
  // this read.
  if (!aux && !ReadDefaultString(key, name)) return REGDB_E_CLASSNOTREG;
  UniqueTaskMem<OLECHAR> copy(static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR))));
  if (!copy) return E_OUTOFMEMORY;
  std::copy(name.begin(), name.end(), copy.get());
  // std::copy moves just the characters, so the terminator goes into the extra place allocated: a
  // name of 6 characters takes 7. The caller then owns the block and frees it with CoTaskMemFree.
  copy.get()[name.size()] = 0;
  *userType = copy.release();
  return S_OK;
}

}  // namespace vantrel::comkit
