// The dispatch mix-in finds the type library of the module that defines the class: its own
// resource, else the registered one; and fails, still counting one type info, when the
// library does not describe the interface.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "module_probe.h"
#include "platform/base/posix_owners.h"
#include "tests/registry/private_registry.h"
#include "tests/typelib/dispatch_call.h"
#include "tests/typelib/probe_object.h"

namespace typelib_test {
namespace {

// Served from a library that the test program's own resources do not hold.
class CStray : public comkit::ObjectRoot,
               public comkit::DispatchImpl<IModuleProbe, &IID_IModuleProbe, &LIBID_ModuleProbeLib, 2, 0> {
 public:
  static constexpr auto Interfaces() { return comkit::InterfaceTable<CStray>().Entry<IModuleProbe>(IID_IModuleProbe); }
  STDMETHODIMP get_Origin(BSTR* value) override {
    *value = SysAllocString(u"test program");
    return S_OK;
  }
};

// Looks its interface up in the test program's library, which does not describe it.
class CUndescribed : public comkit::ObjectRoot,
                     public comkit::DispatchImpl<IModuleProbe, &IID_IModuleProbe, &LIBID_ProbeLib, 1, 2> {
 public:
  static constexpr auto Interfaces() {
    return comkit::InterfaceTable<CUndescribed>().Entry<IModuleProbe>(IID_IModuleProbe);
  }
  STDMETHODIMP get_Origin(BSTR*) override { return E_NOTIMPL; }
};

DISPID IdOf(IDispatch* d, const char16_t* name, HRESULT* hr = nullptr) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  const HRESULT result = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (hr) *hr = result;
  return id;
}

std::string OriginOf(IDispatch* d) {
  Call get({});
  const HRESULT hr = get.On(d, IdOf(d, u"ORIGIN"), DISPATCH_PROPERTYGET);
  return SUCCEEDED(hr) ? Text(get.result) : "failed";
}

TEST(DispatchImpl, ServesTheInterfaceFromTheModulesOwnLibrary) {
  auto probe = comkit::MakeObject<CProbe>();
  IDispatch* d = static_cast<IProbe*>(probe.Get());
  UINT count = 0;
  ASSERT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_IProbe);
  info->ReleaseTypeAttr(attr);
  EXPECT_EQ(d->GetTypeInfo(1, LOCALE_USER_DEFAULT, info.put()), DISP_E_BADINDEX);
}

TEST(DispatchImpl, AnUndescribedInterfaceFailsButCountsOneTypeInfo) {
  auto object = comkit::MakeObject<CUndescribed>();
  IDispatch* d = object.Get();
  UINT count = 0;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), TYPE_E_ELEMENTNOTFOUND);
  HRESULT hr = S_OK;
  IdOf(d, u"Origin", &hr);
  EXPECT_EQ(hr, TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(Call({}).On(d, 1, DISPATCH_PROPERTYGET), TYPE_E_ELEMENTNOTFOUND);
}

TEST(DispatchImpl, ALibraryNotItsOwnComesFromTheRegistry) {
  vantrel::testing::PrivateRegistry registry;
  auto stray = comkit::MakeObject<CStray>();
  IDispatch* d = stray.Get();
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), TYPE_E_LIBNOTREGISTERED);

  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLibEx(vantrel::Utf8ToWide(MODULE_SERVER).c_str(), REGKIND_REGISTER, lib.put()), S_OK);
  EXPECT_EQ(OriginOf(d), "test program");
}

// The server library's object finds the server's own library, not the test program's.
TEST(DispatchImpl, EachLibrarysObjectsUseThatLibrarysTypeLib) {
  const vantrel::UniqueLibrary server(dlopen(MODULE_SERVER, RTLD_NOW | RTLD_LOCAL));
  ASSERT_TRUE(server) << dlerror();
  auto create = reinterpret_cast<HRESULT (*)(IDispatch**)>(dlsym(server.get(), "CreateModuleProbe"));
  ASSERT_NE(create, nullptr);
  {
    ComPtr<IDispatch> remote;
    ASSERT_EQ(create(remote.put()), S_OK);
    EXPECT_EQ(OriginOf(remote.Get()), "server library");
    auto probe = comkit::MakeObject<CProbe>();
    EXPECT_EQ(IdOf(static_cast<IProbe*>(probe.Get()), u"Origin"), DISPID_UNKNOWN);
  }
}

}  // namespace
}  // namespace typelib_test
