// Class information from the test program's own type library, and the error-information table.
#include <gtest/gtest.h>

#include "tests/comkit/plumbed_object.h"

namespace comkit_test {
namespace {

// A mix-in alone, with an IUnknown that is never asked.
template <class Impl>
struct Bare : Impl {
  // Bare refuses queries because these tests call the mix-in's own methods directly.
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  // The fixed counts mean no lifetime is tracked: a Bare object lives on the stack and must not be
  // deleted by a Release.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};

// Must stay absent from the type library, since the not-found test depends on it.
constexpr CLSID CLSID_NotInLibrary = vantrel::GuidLiteral("{6F0B1C2D-3E4F-4A5B-8C6D-7E8F9A0B1C2D}");

// The returned pointer holds its own reference, so callers may pass a temporary object that is
// gone once the statement ends.
ComPtr<IProvideClassInfo2> ClassInfoOf(IUnknown* object) {
  ComPtr<IProvideClassInfo2> info;
  EXPECT_EQ(object->QueryInterface(IID_IProvideClassInfo2, info.put_void()), S_OK);
  return info;
}

TEST(ClassInfo, GetClassInfoIsTheCoclassFromTheModulesLibrary) {
  auto object = comkit::MakeObject<CPlumbed>();
  ComPtr<IProvideClassInfo> plain;
  ASSERT_EQ(object->QueryInterface(IID_IProvideClassInfo, plain.put_void()), S_OK);
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(plain->GetClassInfo(coclass.put()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
  // EXPECT rather than ASSERT here, so that a mismatch still reaches ReleaseTypeAttr: the
  // attributes belong to the type info and have to be given back to it.
  EXPECT_EQ(attr->guid, CLSID_Plumbed);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  coclass->ReleaseTypeAttr(attr);
  EXPECT_EQ(plain->GetClassInfo(nullptr), E_POINTER);
}

TEST(ClassInfo, GetGuidGivesTheDefaultSourceAndRefusesOtherKinds) {
  auto info = ClassInfoOf(UnknownOf(comkit::MakeObject<CPlumbed>().Get()));
  GUID guid{};
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
  EXPECT_EQ(guid, DIID__IPlumbedEvents);
  // The kinds lie on either side of the accepted value 1, plus the largest DWORD. The GUID is
  // refilled each round, so finding IID_NULL proves that this very call cleared it.
  for (DWORD kind : {0u, 2u, 0xFFFFFFFFu}) {
    guid = DIID__IPlumbedEvents;
    EXPECT_EQ(info->GetGUID(kind, &guid), E_INVALIDARG) << kind;
    EXPECT_EQ(guid, IID_NULL) << kind;
  }
  EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr), E_POINTER);
}

TEST(ClassInfo, ACoclassWithoutASourceGivesTheNullIid) {
  Bare<comkit::ProvideClassInfo2Impl<CLSID_Sourceless, LIBID_PlumbingLib>> sourceless;
  // Starts as a real GUID so that the null IID below must have been written by the call. Having no
  // source is a success, not an error.
  GUID guid = CLSID_Plumbed;
  EXPECT_EQ(sourceless.GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
  EXPECT_EQ(guid, IID_NULL);
}

TEST(ClassInfo, AClassTheLibraryDoesNotDescribeIsNotFound) {
  Bare<comkit::ProvideClassInfo2Impl<CLSID_NotInLibrary, LIBID_PlumbingLib>> missing;
  ComPtr<ITypeInfo> coclass;
  EXPECT_EQ(missing.GetClassInfo(coclass.put()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_FALSE(coclass);
  GUID guid{};
  EXPECT_EQ(missing.GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), TYPE_E_ELEMENTNOTFOUND);
}

TEST(ClassInfo, DefaultSourceIidWantsACoclass) {
  auto info = ClassInfoOf(UnknownOf(comkit::MakeObject<CPlumbed>().Get()));
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(info->GetClassInfo(coclass.put()), S_OK);
  // Follows the coclass's first implemented interface: index 0 gives a reference that has meaning
  // only within this type info, which then resolves it. The result describes an interface, hence
  // the wrong type kind.
  HREFTYPE ref = 0;
  ComPtr<ITypeInfo> iface;
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
  ASSERT_EQ(coclass->GetRefTypeInfo(ref, iface.put()), S_OK);
  GUID guid{};
  EXPECT_EQ(comkit::DefaultSourceIid(iface.Get(), &guid), TYPE_E_WRONGTYPEKIND);
}

TEST(SupportErrorInfo, OnlyTheListedInterfacesSetErrorInformation) {
  auto object = comkit::MakeObject<CPlumbed>();
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, support.put_void()), S_OK);
  const struct {
    IID iid;
    HRESULT expected;
  } cases[] = {{IID_IPlumbed, S_OK},
               {IID_IDispatch, S_FALSE},
               {IID_IUnknown, S_FALSE},
               {IID_IConnectionPointContainer, S_FALSE},
               {DIID__IPlumbedEvents, S_FALSE}};
  // S_FALSE is also a success code, so the exact value is compared. IDispatch and IUnknown are
  // refused although IPlumbed is listed.
  for (const auto& c : cases) EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.iid), c.expected);

  // Both positions of a longer list are matched. IPersistStorage derives from IPersist yet is
  // refused, so a match is by exact IID and does not follow inheritance.
  Bare<comkit::SupportErrorInfoImpl<IID_IDispatch, IID_IPersist>> two;
  EXPECT_EQ(two.InterfaceSupportsErrorInfo(IID_IPersist), S_OK);
  EXPECT_EQ(two.InterfaceSupportsErrorInfo(IID_IDispatch), S_OK);
  EXPECT_EQ(two.InterfaceSupportsErrorInfo(IID_IPersistStorage), S_FALSE);
}

}  // namespace
}  // namespace comkit_test
