// RegisterTypeLib and UnRegisterTypeLib in a private registry: the keys COM writes, finding the
// library again by LIBID and version, and removal that leaves other libraries alone.
#include <gtest/gtest.h>

#include "module_probe.h"
#include "platform/typelib/typelib.h"
#include "tests/registry/private_registry.h"
#include "tests/registry/registry_helpers.h"
#include "tests/typelib/probe_object.h"

namespace typelib_test {
namespace {

using vantrel::testing::CreateKey;
using vantrel::testing::KeyExists;
using vantrel::testing::ReadString;
using vantrel::testing::SetString;

// Registers libraries in a registry private to each test, then reads the keys back directly or
// through the lookup functions. The fixture loads the probe library but does not register it, so a
// test starts without entries and adds its own through RegisterTypeLib or by hand with AddVersion.
// PathFor asks which file a version and locale resolve to, without loading it. The removal tests
// register first, unregister, and then check both what has gone and what has stayed.
const std::u16string kLibid = u"{6DCA6A0F-CD60-4C14-B241-F58BFEA0A876}";
// These are COM's two standard marshalers for automation: this one works from an interface's type
// library, the next serves interfaces that are called through IDispatch alone.
const std::u16string kAutomationProxy = u"{00020424-0000-0000-C000-000000000046}";
const std::u16string kDispatchProxy = u"{00020420-0000-0000-C000-000000000046}";

std::u16string Wide(const char* text) { return vantrel::Utf8ToWide(text); }
// Gives the part before the last slash, so "/a/b.tlb" becomes "/a". A path without a slash comes
// back whole.
std::u16string FolderOf(const std::u16string& path) { return path.substr(0, path.find_last_of(u'/')); }

class TypeLibRegistration : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(LoadTypeLib(Wide(PROBE_TLB).c_str(), lib_.put()), S_OK); }

  // A null name reads the key's default value, which is where most of the registered strings are
  // kept.
  std::optional<std::u16string> Value(const std::u16string& path, const char16_t* name = nullptr) {
    return ReadString(HKEY_CLASSES_ROOT, path.c_str(), name);
  }
  // A registered version whose file is `path`, written by hand.
  void AddVersion(const std::u16string& version, const std::u16string& path) {
    // The 0 is the neutral locale. No title, FLAGS or HELPDIR is written, as the path alone is
    // enough for the lookups tested here.
    auto key = CreateKey(HKEY_CLASSES_ROOT, (u"TypeLib\\" + kLibid + u"\\" + version + u"\\0\\win32").c_str());
    ASSERT_EQ(SetString(key.get(), nullptr, path), ERROR_SUCCESS);
  }
  // Failure becomes a text of its own, so a table of cases can list found and missing versions in
  // the same column.
  std::u16string PathFor(WORD major, WORD minor, LCID lcid = 0) {
    vantrel::UniqueBstr path;
    const HRESULT hr = QueryPathOfRegTypeLib(LIBID_ProbeLib, major, minor, lcid, path.put());
    return SUCCEEDED(hr) ? std::u16string(path.view()) : u"(not registered)";
  }

  // Declared before the library pointer, so the private registry is in place first and is torn
  // down last.
  vantrel::testing::PrivateRegistry registry_;
  ComPtr<ITypeLib> lib_;
};

TEST_F(TypeLibRegistration, WritesTheTypeLibAndInterfaceKeys) {
  const std::u16string path = Wide(PROBE_TLB);
  ASSERT_EQ(RegisterTypeLib(lib_.Get(), path.c_str(), nullptr), S_OK);

  const std::u16string version = u"TypeLib\\" + kLibid + u"\\1.2";
  EXPECT_EQ(Value(version), u"Probe 1.2 Type Library");
  EXPECT_EQ(Value(version + u"\\0\\win32"), path);
  EXPECT_EQ(Value(version + u"\\FLAGS"), u"0");
  // The help folder was passed as null, so the folder of the registered file is written in its
  // place.
  EXPECT_EQ(Value(version + u"\\HELPDIR"), FolderOf(path));

  // IProbe is dual: its type kind is dispatch, but it also has its own vtable slots, so it gets
  // the type library marshaler like IProbeHelper. Only _IProbeEvents, a pure dispatch interface,
  // gets the other one.
  const struct {
    const char16_t* iid;
    const char16_t* name;
    const std::u16string& proxy;
  } interfaces[] = {
      {u"{FACC19B7-BBA4-4E74-8113-1E7CE7C04EC5}", u"IProbe", kAutomationProxy},
      {u"{6A5F43F6-633E-4E9B-9F5A-6A4008AC0B5B}", u"IProbeHelper", kAutomationProxy},
      {u"{64AC5C05-0D13-4DA1-8197-DC108E18066E}", u"_IProbeEvents", kDispatchProxy},
  };
  for (const auto& i : interfaces) {
    const std::u16string key = std::u16string(u"Interface\\") + i.iid;
    SCOPED_TRACE(vantrel::WideToUtf8(key));
    EXPECT_EQ(Value(key), i.name);
    EXPECT_EQ(Value(key + u"\\ProxyStubClsid32"), i.proxy);
    EXPECT_EQ(Value(key + u"\\ProxyStubClsid"), i.proxy);
    EXPECT_EQ(Value(key + u"\\TypeLib"), kLibid);
    // The version stands beside the LIBID because several versions of a library can be registered
    // at once, and a marshaler must know which one describes the interface.
    EXPECT_EQ(Value(key + u"\\TypeLib", u"Version"), u"1.2");
  }
  // Not in the library: not registered.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Interface\\{F0725561-BADC-4D3D-97EF-94FCF967AADE}"));
}

TEST_F(TypeLibRegistration, AGivenHelpFolderIsKept) {
  // The two folders differ on purpose: a help folder taken from the file's path would be
  // /opt/probe and fail the check.
  ASSERT_EQ(RegisterTypeLib(lib_.Get(), u"/opt/probe/probe.tlb", u"/usr/share/help"), S_OK);
  EXPECT_EQ(Value(u"TypeLib\\" + kLibid + u"\\1.2\\HELPDIR"), u"/usr/share/help");
}

TEST_F(TypeLibRegistration, LoadRegTypeLibFindsTheRegisteredLibrary) {
  ComPtr<ITypeLib> found;
  // Asking before registering shows that the success further down comes from RegisterTypeLib and
  // not from an entry that was already there.
  EXPECT_EQ(LoadRegTypeLib(LIBID_ProbeLib, 1, 2, 0, found.put()), TYPE_E_LIBNOTREGISTERED);
  ASSERT_EQ(RegisterTypeLib(lib_.Get(), Wide(PROBE_TLB).c_str(), nullptr), S_OK);
  ASSERT_EQ(LoadRegTypeLib(LIBID_ProbeLib, 1, 2, 0x0409, found.put()), S_OK);  // the neutral locale serves all
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(found->GetTypeInfoOfGuid(IID_IProbe, info.put()), S_OK);
}

// The exact version when it is there, else the highest minor version above the one asked for;
// never another major version.
TEST_F(TypeLibRegistration, VersionsAreChosenAsDocumented) {
  AddVersion(u"1.2", u"/one-two");
  AddVersion(u"1.5", u"/one-five");
  // Version numbers in key names are hexadecimal, so this is 1.10 and ranks above 1.5.
  AddVersion(u"1.a", u"/one-ten");
  AddVersion(u"2.0", u"/two");
  // A request for 1.3 has 1.5 and 1.10 above it and gets 1.10, the highest and not the nearest.
  // Asking for 1.5 finds it exactly, so 1.10 does not displace it. Nothing in major version 1
  // reaches 1.11, and 2.0 may not stand in for it.
  const struct {
    WORD major, minor;
    const char16_t* path;
  } cases[] = {{1, 2, u"/one-two"},          {1, 0, u"/one-ten"}, {1, 3, u"/one-ten"},        {1, 5, u"/one-five"},
               {1, 11, u"(not registered)"}, {2, 0, u"/two"},     {3, 0, u"(not registered)"}};
  for (const auto& c : cases) EXPECT_EQ(PathFor(c.major, c.minor), c.path) << c.major << "." << c.minor;
}

TEST_F(TypeLibRegistration, ALocaleFallsBackToItsLanguageThenNeutral) {
  AddVersion(u"1.0", u"/neutral");
  auto german = CreateKey(HKEY_CLASSES_ROOT, (u"TypeLib\\" + kLibid + u"\\1.0\\7\\win32").c_str());
  ASSERT_EQ(SetString(german.get(), nullptr, u"/german"), ERROR_SUCCESS);
  // The low ten bits of a locale are its language: 0x0407 gives 7, the key written above. 0x0409
  // gives 9, which has no key, so the lookup ends at the neutral 0.
  EXPECT_EQ(PathFor(1, 0, 0x0407), u"/german");
  EXPECT_EQ(PathFor(1, 0, 0x0409), u"/neutral");
}

TEST_F(TypeLibRegistration, UnregisterRemovesOnlyThatVersionsKeys) {
  ASSERT_EQ(RegisterTypeLib(lib_.Get(), u"/gone/probe.tlb", nullptr), S_OK);  // a file that does not exist
  AddVersion(u"1.5", u"/one-five");
  // Another library's interface, which must stay.
  auto other = CreateKey(HKEY_CLASSES_ROOT, u"Interface\\{11111111-2222-3333-4444-555555555555}\\TypeLib");
  ASSERT_EQ(SetString(other.get(), nullptr, u"{99999999-2222-3333-4444-555555555555}"), ERROR_SUCCESS);
  // The version is the same as the one being removed and only the LIBID differs, so removal that
  // matched on version alone would delete this key.
  ASSERT_EQ(SetString(other.get(), u"Version", u"1.2"), ERROR_SUCCESS);

  // The registered file cannot be opened, so the interfaces to remove have to be found from the
  // registry and not by loading the library.
  ASSERT_EQ(UnRegisterTypeLib(LIBID_ProbeLib, 1, 2, 0, SYS_WIN32), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, (u"TypeLib\\" + kLibid + u"\\1.2").c_str()));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, (u"TypeLib\\" + kLibid + u"\\1.5").c_str()));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Interface\\{FACC19B7-BBA4-4E74-8113-1E7CE7C04EC5}"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Interface\\{64AC5C05-0D13-4DA1-8197-DC108E18066E}"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"Interface\\{11111111-2222-3333-4444-555555555555}"));

  // A second removal fails although 1.5 is still registered: another version does not stand in for
  // the missing one.
  EXPECT_EQ(UnRegisterTypeLib(LIBID_ProbeLib, 1, 2, 0, SYS_WIN32), TYPE_E_REGISTRYACCESS);
}

TEST_F(TypeLibRegistration, TheLastVersionTakesTheLibraryKeyWithIt) {
  ASSERT_EQ(RegisterTypeLib(lib_.Get(), Wide(PROBE_TLB).c_str(), nullptr), S_OK);
  ASSERT_EQ(UnRegisterTypeLib(LIBID_ProbeLib, 1, 2, 0, SYS_WIN32), S_OK);
  // With 1.2 gone no version is left, so the parent key goes too; in the test above, 1.5 kept it
  // in place.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, (u"TypeLib\\" + kLibid).c_str()));
}

TEST_F(TypeLibRegistration, ASharedLibraryIsRegisteredUnderItsOwnPath) {
  const std::u16string server = Wide(MODULE_SERVER);
  ComPtr<ITypeLib> own;
  // REGKIND_REGISTER makes the load register the library as well, so there is no RegisterTypeLib
  // call here.
  ASSERT_EQ(LoadTypeLibEx(server.c_str(), REGKIND_REGISTER, own.put()), S_OK);
  EXPECT_EQ(Value(u"TypeLib\\{8A25A50F-2C89-497D-B936-C993CAC1878D}\\2.0\\0\\win32"), server);
  ComPtr<ITypeLib> found;
  // The registered path leads back to the shared library, so this lookup must read the type
  // library out of its resources again.
  ASSERT_EQ(LoadRegTypeLib(LIBID_ModuleProbeLib, 2, 0, 0, found.put()), S_OK);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(found->GetTypeInfoOfGuid(IID_IModuleProbe, info.put()), S_OK);
}

}  // namespace
}  // namespace typelib_test
