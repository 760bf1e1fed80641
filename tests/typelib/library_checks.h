// What a loaded type library says of itself and of its types, checked against what a test
// expects; shared by the tests of every library the tree builds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/wstring.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/typelib/typelib.h"

namespace typelib_test {

// Compares what ITypeLib and ITypeInfo report with expectations that a test fills in, from the
// library as a whole down to the interfaces a coclass lists. Each check borrows an attribute
// block, compares it and gives it back to the object that lent it. The comparisons in between are
// EXPECTs, so a mismatch cannot skip the release. Names and help texts are compared as UTF-8. An
// ASSERT that fails here leaves the helper only: the calling test carries on after it.
inline std::string Utf8(BSTR s) { return vantrel::WideToUtf8(vantrel::BstrView(s)); }

struct ExpectedLibrary {
  GUID guid;
  WORD major, minor;
  const char *name;
  const char *help;
};

inline void ExpectLibrary(ITypeLib *lib, const ExpectedLibrary &e) {
  TLIBATTR *attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, e.guid);
  EXPECT_EQ(attr->wMajorVerNum, e.major);
  EXPECT_EQ(attr->wMinorVerNum, e.minor);
  EXPECT_EQ(attr->lcid, 0u);
  EXPECT_EQ(attr->syskind, SYS_WIN32);
  lib->ReleaseTLibAttr(attr);
  vantrel::UniqueBstr name, doc;
  // Member id -1 asks for the library's own name and help text instead of those of one of its
  // types.
  ASSERT_EQ(lib->GetDocumentation(-1, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Utf8(name.get()), e.name);
  EXPECT_EQ(Utf8(doc.get()), e.help);
}

struct ExpectedType {
  const char *name;
  GUID guid;
  TYPEKIND kind;
  WORD funcs, implTypes, flags, vtableSlots;
  const char *help = nullptr;  // not checked when null
};

inline void ExpectType(ITypeInfo *info, const ExpectedType &e) {
  TYPEATTR *attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, e.guid);
  EXPECT_EQ(attr->typekind, e.kind);
  EXPECT_EQ(attr->cFuncs, e.funcs);
  EXPECT_EQ(attr->cImplTypes, e.implTypes);
  EXPECT_EQ(attr->wTypeFlags, e.flags);
  // cbSizeVft is in bytes and the expectation in slots, so 7 slots mean 56 bytes where pointers
  // have 8.
  EXPECT_EQ(attr->cbSizeVft, e.vtableSlots * sizeof(void *));
  info->ReleaseTypeAttr(attr);
  vantrel::UniqueBstr name, doc;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Utf8(name.get()), e.name);
  if (e.help) {
    EXPECT_EQ(Utf8(doc.get()), e.help);
  }
}

struct ExpectedImplType {
  INT flags;
  GUID iid;
};

// The coclass's interfaces in order, with their flags, and nothing after them.
template <std::size_t N>
void ExpectImplTypes(ITypeInfo *coclass, const ExpectedImplType (&impls)[N]) {
  for (UINT i = 0; i < N; ++i) {
    SCOPED_TRACE(i);
    // No valid set of flags is -1, so a call that reports S_OK without writing the flags fails the
    // comparison below.
    INT flags = -1;
    HREFTYPE ref = 0;
    ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
    EXPECT_EQ(flags, impls[i].flags);
    // The reference handle has meaning only to the type info that issued it, so the same coclass
    // must resolve it.
    ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
    vantrel::ComPtr<ITypeInfo> target;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, target.put()), S_OK);
    TYPEATTR *attr = nullptr;
    ASSERT_EQ(target->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, impls[i].iid);
    target->ReleaseTypeAttr(attr);
  }
  INT flags = 0;
  // Index N is the first one past the list: with two expected interfaces, asking for index 2 must
  // fail.
  EXPECT_EQ(coclass->GetImplTypeFlags(N, &flags), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace typelib_test
