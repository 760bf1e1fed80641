// Loading type libraries from a file, from memory and from a shared library's resources, what
// ITypeLib and ITypeInfo then describe, and data that is not a whole type library.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "module_probe.h"
#include "platform/typelib/typelib.h"
#include "tests/typelib/library_checks.h"
#include "tests/typelib/probe_object.h"

namespace typelib_test {
namespace {

// Loads the probe library by path or from bytes in memory, then reads it from the outside in:
// library attributes, types by index or GUID, and a type's members and interfaces. LoadProbe
// serves the tests of the description, while ReadFile supplies bytes for the memory loader, either
// whole, altered at one place or cut short. The refusal tests look for a failure code, and most of
// them also check that no library was handed out. Tests share no state, since each loads its own
// copy.
std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  // Stream buffer iterators take the bytes raw, without skipping whitespace. A file that cannot be
  // opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

ComPtr<ITypeLib> LoadProbe() {
  ComPtr<ITypeLib> lib;
  // ASSERT works only in functions returning void, so a failed load is noted here and a null
  // pointer returned; callers check it with ASSERT_TRUE before using the library.
  EXPECT_EQ(LoadTypeLib(vantrel::Utf8ToWide(PROBE_TLB).c_str(), lib.put()), S_OK);
  return lib;
}

TEST(TypeLibLoad, TheLibraryDescribesItself) {
  auto lib = LoadProbe();
  ASSERT_TRUE(lib);
  ExpectLibrary(lib.Get(), {LIBID_ProbeLib, 1, 2, "ProbeLib", "Probe 1.2 Type Library"});
}

// The library holds what its block names and what that uses, in that order; an interface only
// declared for C++ stays out.
TEST(TypeLibLoad, TypesInLibraryOrderWithTheirAttributes) {
  auto lib = LoadProbe();
  ASSERT_TRUE(lib);
  // The last number counts inherited vtable slots too. IProbeHelper has IUnknown's 3 and its own
  // 1, making 4; IProbe has IDispatch's 7 and its own 28, making 35. _IProbeEvents stays at 7
  // although it has one function, because a pure dispatch interface is called through Invoke and
  // adds no slot.
  const ExpectedType expected[] = {
      {"IProbeHelper", IID_IProbeHelper, TKIND_INTERFACE, 1, 1, TYPEFLAG_FOLEAUTOMATION, 4},
      {"_IProbeEvents", DIID__IProbeEvents, TKIND_DISPATCH, 1, 1, TYPEFLAG_FDISPATCHABLE, 7},
      {"IProbe", IID_IProbe, TKIND_DISPATCH, 28, 1,
       TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE, 35},
      {"Probe", CLSID_Probe, TKIND_COCLASS, 0, 2, TYPEFLAG_FCANCREATE, 0},
  };
  // An exact count catches types that should not be in the library, which the loop over the
  // expected ones would miss.
  ASSERT_EQ(lib->GetTypeInfoCount(), std::size(expected));
  for (UINT i = 0; i < std::size(expected); ++i) {
    const ExpectedType& e = expected[i];
    SCOPED_TRACE(e.name);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfo(i, info.put()), S_OK);
    ExpectType(info.Get(), e);
    // TKIND_MAX is not a kind a type can have, so an output left unwritten shows up below.
    TYPEKIND kind = TKIND_MAX;
    EXPECT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
    EXPECT_EQ(kind, e.kind);
  }
  ComPtr<ITypeInfo> none;
  // Valid indexes run from 0 to 3. This 4 is the length of the table above and has to change along
  // with it.
  EXPECT_EQ(lib->GetTypeInfo(4, none.put()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IProbeHidden, none.put()), TYPE_E_ELEMENTNOTFOUND);
}

TEST(TypeLibLoad, ACoclassNamesItsDefaultAndSourceInterfaces) {
  auto lib = LoadProbe();
  ASSERT_TRUE(lib);
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Probe, coclass.put()), S_OK);
  // Order counts here: the incoming default is index 0 and the event source index 1. Both carry
  // the default flag, as a coclass has one default for each direction.
  ExpectImplTypes(coclass.Get(), {{IMPLTYPEFLAG_FDEFAULT, IID_IProbe},
                                  {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, DIID__IProbeEvents}});
}

TEST(TypeLibLoad, MembersHaveTheirHelpStrings) {
  auto lib = LoadProbe();
  ASSERT_TRUE(lib);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IProbe, info.put()), S_OK);
  vantrel::UniqueBstr name, doc;
  // The 9 is the member's id, not its position among the functions.
  ASSERT_EQ(info->GetDocumentation(9, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Utf8(name.get()), "Describe");
  EXPECT_EQ(Utf8(doc.get()), "method Describe");
  EXPECT_EQ(info->GetDocumentation(4242, name.put(), nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

  // Text outside ASCII comes back as the description wrote it.
  ComPtr<ITypeInfo> helper;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IProbeHelper, helper.put()), S_OK);
  ASSERT_EQ(helper->GetDocumentation(MEMBERID_NIL, nullptr, doc.put(), nullptr, nullptr), S_OK);
  // Both special characters take one UTF-16 unit but two bytes in UTF-8, so text widened byte by
  // byte would come out longer and differ.
  EXPECT_EQ(std::u16string(doc.view()), u"Helper \u00B7 pings \u00B11");

  ComPtr<ITypeLib> containing;
  // Starts at a value that is no index in this library, so the 2 expected below, IProbe's place in
  // the library order, must have been written by the call.
  UINT index = 99;
  ASSERT_EQ(info->GetContainingTypeLib(containing.put(), &index), S_OK);
  // The pointers are compared, so the type has to lead back to the very library object it came
  // from, not to an equal one.
  EXPECT_EQ(containing.Get(), lib.Get());
  EXPECT_EQ(index, 2u);

  // IsName answers with the library's own spelling.
  char16_t text[] = u"BACKCOLOR";
  BOOL found = FALSE;
  // The buffer is input and output at once, which is why it is a writable array and not a literal.
  // The answer differs only in case, so it fits in the same space.
  ASSERT_EQ(lib->IsName(text, 0, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::u16string(text), u"BackColor");
}

TEST(TypeLibLoad, MemoryAndFileGiveTheSameLibrary) {
  const std::vector<unsigned char> bytes = ReadFile(PROBE_TLB);
  ComPtr<ITypeLib> lib;
  // The vector is declared before the library pointer and so is destroyed after it; the bytes stay
  // valid for as long as this test holds the library.
  ASSERT_EQ(vantrel::LoadTypeLibFromMemory(bytes.data(), bytes.size(), lib.put()), S_OK);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_IProbe, info.put()), S_OK);
}

TEST(TypeLibLoad, ASharedLibraryGivesItsTypelibResource) {
  ComPtr<ITypeLib> lib;
  // The path of a shared library goes through the same call as that of a .tlb file; the loader has
  // to tell them apart itself.
  ASSERT_EQ(LoadTypeLib(vantrel::Utf8ToWide(MODULE_SERVER).c_str(), lib.put()), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_ModuleProbeLib);
  // The major version is the 2 that CModuleProbe gives DispatchImpl along with this LIBID, so the
  // resource and the server code must agree on it.
  EXPECT_EQ(attr->wMajorVerNum, 2);
  lib->ReleaseTLibAttr(attr);
}

TEST(TypeLibLoad, FilesThatHoldNoLibraryAreRefused) {
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadTypeLib(u"/nonexistent/probe.tlb", lib.put()), TYPE_E_CANTLOADLIBRARY);
  // This path differs from the one above in naming a file of the wrong kind rather than none, yet
  // the caller gets the same error code.
  EXPECT_EQ(LoadTypeLib(vantrel::Utf8ToWide(PROBE_IDL).c_str(), lib.put()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_FALSE(lib);
}

TEST(TypeLibLoad, DamagedDataIsRefusedWithItsReason) {
  const std::vector<unsigned char> good = ReadFile(PROBE_TLB);
  ASSERT_GT(good.size(), 16u);
  struct Case {
    const char* what;
    std::size_t at;
    int set;  // -1: append a byte instead
    HRESULT expected;
  } const cases[] = {
      {"another magic", 0, 'X', TYPE_E_CANTLOADLIBRARY},
      {"another format version", 4, 2, TYPE_E_UNSUPFORMAT},
      {"a reserved field set", 6, 1, TYPE_E_INVDATAREAD},
      {"a byte after the end", 0, -1, TYPE_E_INVDATAREAD},
      {"a name longer than any text", 35, 0xFF, TYPE_E_INVDATAREAD},  // the library name's length, high byte
  };
  // Each case damages a fresh copy, so the code it expects can come from that one change alone.
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = good;
    // One extra zero byte is enough to be refused: the data must end exactly where the library
    // does.
    if (c.set < 0)
      bytes.push_back(0);
    else
      bytes[c.at] = static_cast<unsigned char>(c.set);
    ComPtr<ITypeLib> lib;
    EXPECT_EQ(vantrel::LoadTypeLibFromMemory(bytes.data(), bytes.size(), lib.put()), c.expected) << c.what;
    EXPECT_FALSE(lib) << c.what;
  }
}

TEST(TypeLibLoad, EveryTruncationIsRefused) {
  const std::vector<unsigned char> good = ReadFile(PROBE_TLB);
  // The full length is left out because it loads. At size 0 the vector may have a null data
  // pointer, so the loader must also cope with null and a length of zero.
  for (std::size_t size = 0; size < good.size(); ++size) {
    // A copy of exactly `size` bytes, so a read past it is a sanitizer error.
    std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    ComPtr<ITypeLib> lib;
    // Unlike the test above, this accepts any failure code, so it does not tie the loader to one
    // reason for each place a cut can fall.
    EXPECT_TRUE(FAILED(vantrel::LoadTypeLibFromMemory(cut.data(), cut.size(), lib.put()))) << size;
  }
}

}  // namespace
}  // namespace typelib_test
