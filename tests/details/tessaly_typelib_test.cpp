// The Tessaly library as a client finds it: the type library it carries, with ITessalyCtrl's
// members, the events interface and the class, and the exports that serve the class.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/base/posix_owners.h"
#include "platform/typelib/typelib.h"
#include "tests/details/tessaly_probe.h"
#include "tests/typelib/library_checks.h"

namespace details_test {
namespace {

using typelib_test::ExpectedType;
using typelib_test::ExpectImplTypes;
using typelib_test::ExpectLibrary;
using typelib_test::ExpectType;
using typelib_test::Utf8;

// Opens the type library afresh for each test from the path of the built library, so the tests
// read the description that is embedded in the binary.
class TessalyTypeLib : public ::testing::Test {
 protected:
  // LoadTypeLib takes a UTF-16 path, hence the conversion. If loading fails, the ASSERT keeps the
  // test bodies from using a null lib_.
  void SetUp() override { ASSERT_EQ(LoadTypeLib(vantrel::Utf8ToWide(TESSALY_LIBRARY).c_str(), lib_.put()), S_OK); }

  // Uses EXPECT because an ASSERT can't be used in a function that returns a value. A failed
  // lookup is recorded but still returns, so callers check the pointer before they use it.
  ComPtr<ITypeInfo> TypeOf(REFGUID guid) {
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(lib_->GetTypeInfoOfGuid(guid, info.put()), S_OK);
    return info;
  }

  ComPtr<ITypeLib> lib_;
};

TEST_F(TessalyTypeLib, TheLibraryDescribesItself) {
  // Ties the constant that the code compiles against to the literal GUID, so changing the two
  // sides together would still be noticed.
  EXPECT_EQ(LIBID_Tessaly, vantrel::GuidLiteral("{D1EF9E36-ABAC-4A71-B5B4-32A534A2F3F1}"));
  ExpectLibrary(lib_.Get(), {LIBID_Tessaly, 1, 0, "Tessaly", "Tessaly 1.0 Type Library"});
}

TEST_F(TessalyTypeLib, TheInterfaceTheEventsAndTheClass) {
  const ExpectedType expected[] = {
      {"ITessalyCtrl", vantrel::GuidLiteral("{B1D1F736-CED6-42A6-B85F-264014F84A66}"), TKIND_DISPATCH, 78, 1,
       TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE, 85, "ITessalyCtrl Interface"},
      {"_ITessalyCtrlEvents", vantrel::GuidLiteral("{D5879C44-CEAB-43CE-AFB3-175417AD3BB1}"), TKIND_DISPATCH, 0, 1,
       TYPEFLAG_FDISPATCHABLE, 7, "_ITessalyCtrlEvents Interface"},
      {"TessalyCtrl", vantrel::GuidLiteral("{2B9EEBE5-FB9E-487C-B8C9-3EF971AE7763}"), TKIND_COCLASS, 0, 2,
       TYPEFLAG_FCANCREATE, 0, "TessalyCtrl Class"},
  };
  // Comparing the count with the table's size makes a type added to the library fail here, though
  // the loop below would never look it up.
  EXPECT_EQ(lib_->GetTypeInfoCount(), std::size(expected));
  // These three checks rely on the order of the table above: interface, events, class. The loop
  // finds types by GUID and doesn't depend on their order in the library.
  EXPECT_EQ(expected[0].guid, IID_ITessalyCtrl);
  EXPECT_EQ(expected[1].guid, DIID__ITessalyCtrlEvents);
  EXPECT_EQ(expected[2].guid, CLSID_TessalyCtrl);
  for (const ExpectedType& e : expected) {
    SCOPED_TRACE(e.name);
    ComPtr<ITypeInfo> info = TypeOf(e.guid);
    ASSERT_TRUE(info);
    ExpectType(info.Get(), e);
  }
}

// Both entries are defaults, one for each direction: the interface that clients call, and, marked
// with FSOURCE, the one through which the class calls its clients.
TEST_F(TessalyTypeLib, TheClassHasTheControlAsDefaultAndTheEventsAsDefaultSource) {
  ComPtr<ITypeInfo> coclass = TypeOf(CLSID_TessalyCtrl);
  ASSERT_TRUE(coclass);
  ExpectImplTypes(coclass.Get(), {{IMPLTYPEFLAG_FDEFAULT, IID_ITessalyCtrl},
                                  {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, DIID__ITessalyCtrlEvents}});
}

// Names bind to the DISPIDs of the table; each custom property has its help string.
TEST_F(TessalyTypeLib, EveryPropertyHasItsDispidNameAndHelp) {
  ComPtr<ITypeInfo> info = TypeOf(IID_ITessalyCtrl);
  ASSERT_TRUE(info);
  // A property with both a get and a put may appear here once for each, and both then resolve to
  // the same name and DISPID.
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.method);
    // GetIDsOfNames takes pointers to non-const characters, so the name needs a writable string
    // that lives through the call.
    std::u16string name = vantrel::Utf8ToWide(m.Property());
    LPOLESTR names[] = {name.data()};
    MEMBERID id = 0;
    ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
    EXPECT_EQ(id, m.id);
    vantrel::UniqueBstr found, doc;
    ASSERT_EQ(info->GetDocumentation(m.id, found.put(), doc.put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(Utf8(found.get()), m.Property());
    // Only DISPIDs above zero are expected to carry help text. For the others the documentation
    // must come back empty.
    EXPECT_EQ(Utf8(doc.get()), m.id > 0 ? "property " + m.Property() : "");
  }
}

// A late-bound call of each member, by DISPID and invoke kind, runs the method at the member's
// slot; a get answers with the member's type.
TEST_F(TessalyTypeLib, EveryMemberInvokesItsSlotWithItsType) {
  ComPtr<ITypeInfo> info = TypeOf(IID_ITessalyCtrl);
  ASSERT_TRUE(info);
  // The probe stands in for the real control and remembers the name of the last method run, which
  // shows whether the type library's slots agree with the compiled interface.
  auto probe = comkit::MakeObject<CTessalyProbe>();
  ITessalyCtrl* control = probe.Get();
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.method);
    // A get is called without arguments and judged by the type of its result. Any other kind
    // receives one value of the member's type, and the member's own kind is passed on as the
    // invoke flag.
    if (m.kind == INVOKE_PROPERTYGET) {
      typelib_test::Call get({});
      ASSERT_EQ(get.On(info.Get(), control, m.id, DISPATCH_PROPERTYGET), S_OK);
      EXPECT_EQ(get.result.vt, m.vt);
    } else {
      typelib_test::Call put({ValueOf(m.vt)});
      ASSERT_EQ(put.On(info.Get(), control, m.id, static_cast<WORD>(m.kind)), S_OK);
    }
    // Checked after each call, so a DISPID that lands in a neighbouring slot fails even if the
    // call itself returned S_OK.
    EXPECT_EQ(probe->LastCall(), m.method);
  }
  // The flags have no get: the late-bound read is refused.
  typelib_test::Call read({});
  EXPECT_EQ(read.On(info.Get(), control, 14, DISPATCH_PROPERTYGET), DISP_E_MEMBERNOTFOUND);
}

TEST(TessalyLibrary, ServesTheControlClassAndUnloadsOnceItsObjectsAreGone) {
  // Declared before the factory and the control so that it is destroyed after them. If an ASSERT
  // leaves the test early, their Release calls still run while the library's code is loaded.
  const vantrel::UniqueLibrary library(dlopen(TESSALY_LIBRARY, RTLD_NOW | RTLD_LOCAL));
  ASSERT_TRUE(library) << dlerror();
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library.get(), "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library.get(), "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);
  // Starts as a non-null value so that the check below proves the refused call cleared it.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(IID_ITessalyCtrl, IID_IClassFactory, &other), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(other, nullptr);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(CLSID_TessalyCtrl, IID_IClassFactory, factory.put_void()), S_OK);
  ComPtr<ITessalyCtrl> control;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITessalyCtrl, control.put_void()), S_OK);
  // Asked while the factory and the control are both alive. The later S_OK is expected only after
  // both have been released.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  control = nullptr;
  factory = nullptr;
  EXPECT_EQ(canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace details_test
