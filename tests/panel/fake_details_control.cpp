#include "tests/panel/fake_details_control.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/com/bstr.h"
#include "platform/com/classes.h"
#include "platform/registry/registry.h"
#include "plugin/panel/quote_item.h"

namespace panel_test {

namespace {

// Not the real control's: the view must find the class through the ProgID.
constexpr CLSID kFakeControlClsid = vantrel::GuidLiteral("{5C0B7A10-3E2D-4F61-9A84-7D2E6B1C0F93}");
constexpr const char16_t* kFakeControlClsidText = u"{5C0B7A10-3E2D-4F61-9A84-7D2E6B1C0F93}";

int alive = 0;
int made = 0;

void WriteProgId() {
  vantrel::UniqueHkey key;
  const std::u16string path = std::u16string(vantrel::panel::kDetailsControlProgId) + u"\\CLSID";
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
      ERROR_SUCCESS);
  const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(kFakeControlClsidText) + 1) * 2);
  ASSERT_EQ(RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kFakeControlClsidText), bytes),
            ERROR_SUCCESS);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ControlPut& put) {
  return out << "{" << put.slot << ", \"" << put.value << "\"}";
}

FakeDetailsControl::FakeDetailsControl() {
  ++alive;
  ++made;
}
FakeDetailsControl::~FakeDetailsControl() { --alive; }
int FakeDetailsControl::Alive() { return alive; }
int FakeDetailsControl::Made() { return made; }

HRESULT FakeDetailsControl::Text(int slot, BSTR text) {
  // The caller frees its string after the call: what the control keeps, it copies.
  puts.push_back({slot, Utf8(vantrel::BstrView(text))});
  return S_OK;
}

HRESULT FakeDetailsControl::Flag(int slot, VARIANT_BOOL on) {
  puts.push_back({slot, std::to_string(on)});
  return S_OK;
}

FakeDetailsControlClass::FakeDetailsControlClass() {
  made = 0;
  WriteProgId();
  auto factory = comkit::MakeClassFactory<FakeDetailsControl>();
  CoRegisterClassObject(kFakeControlClsid, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

FakeDetailsControlClass::~FakeDetailsControlClass() { CoRevokeClassObject(cookie_); }

}  // namespace panel_test
