// ITypeLib, ITypeInfo and the structures and constants they hand out.
//
// Declared in the documented slot order, so any caller that reaches them through the vtable
// finds the same methods. The description structures that only the unimplemented methods use
// (FUNCDESC, VARDESC, ITypeComp) are named, not defined.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

// The type library errors that platform/com does not declare.
constexpr HRESULT TYPE_E_INVDATAREAD = static_cast<HRESULT>(0x80028018u);
constexpr HRESULT TYPE_E_UNSUPFORMAT = static_cast<HRESULT>(0x80028019u);
// Registration returns this for any failed registry step, including an attempt to unregister a
// library that is not there.
constexpr HRESULT TYPE_E_REGISTRYACCESS = static_cast<HRESULT>(0x8002801Cu);
constexpr HRESULT TYPE_E_WRONGTYPEKIND = static_cast<HRESULT>(0x8002802Au);
constexpr HRESULT TYPE_E_IOERROR = static_cast<HRESULT>(0x80028CA2u);
constexpr HRESULT TYPE_E_BADMODULEKIND = static_cast<HRESULT>(0x800288BDu);

// ITypeInfo and ITypeLib name each other in their methods, so this one is declared ahead of its
// definition below. The types that stay incomplete can be passed by pointer but not dereferenced.
struct ITypeLib;
struct ITypeComp;
struct FUNCDESC;
struct VARDESC;
struct ARRAYDESC;

using HREFTYPE = DWORD;

// Passed in place of a member to ask about the type itself, as registration does to get an
// interface's name.
constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// The numbers are part of the binary interface and must not be reordered. TKIND_MAX is the count
// of kinds, not a kind.
enum TYPEKIND {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
  TKIND_MAX = 8,
};

// The numbers do not follow word size: SYS_WIN64 comes after SYS_MAC.
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// Each value is a separate bit, so kinds can be combined in a mask: get and put together are 6.
enum INVOKEKIND {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8,
};

enum REGKIND { REGKIND_DEFAULT = 0, REGKIND_REGISTER = 1, REGKIND_NONE = 2 };

// Bits of TYPEATTR::wTypeFlags. A dual, automation-compatible, dispatchable interface has 0x40 +
// 0x100 + 0x1000 = 0x1140. Registration reads the dual and automation bits to choose which
// interfaces to write and with which proxy.
constexpr WORD TYPEFLAG_FAPPOBJECT = 0x1;
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FLICENSED = 0x4;
constexpr WORD TYPEFLAG_FPREDECLID = 0x8;
constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
constexpr WORD TYPEFLAG_FCONTROL = 0x20;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FNONEXTENSIBLE = 0x80;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr WORD TYPEFLAG_FRESTRICTED = 0x200;
constexpr WORD TYPEFLAG_FAGGREGATABLE = 0x400;
constexpr WORD TYPEFLAG_FREPLACEABLE = 0x800;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

// A separate set from the type flags, with different meanings for the same bits: 0x40 is hidden
// here but dual there.
constexpr WORD FUNCFLAG_FRESTRICTED = 0x1;
constexpr WORD FUNCFLAG_FSOURCE = 0x2;
constexpr WORD FUNCFLAG_FBINDABLE = 0x4;
constexpr WORD FUNCFLAG_FREQUESTEDIT = 0x8;
constexpr WORD FUNCFLAG_FDISPLAYBIND = 0x10;
constexpr WORD FUNCFLAG_FDEFAULTBIND = 0x20;
constexpr WORD FUNCFLAG_FHIDDEN = 0x40;
constexpr WORD FUNCFLAG_FDEFAULTCOLLELEM = 0x100;
constexpr WORD FUNCFLAG_FUIDEFAULT = 0x200;
constexpr WORD FUNCFLAG_FNONBROWSABLE = 0x400;
constexpr WORD FUNCFLAG_FIMMEDIATEBIND = 0x1000;

// These bits combine: a return value passed through a pointer is FOUT with FRETVAL, 0xA.
constexpr USHORT PARAMFLAG_NONE = 0x0;
constexpr USHORT PARAMFLAG_FIN = 0x1;
constexpr USHORT PARAMFLAG_FOUT = 0x2;
constexpr USHORT PARAMFLAG_FLCID = 0x4;
constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
constexpr USHORT PARAMFLAG_FOPT = 0x10;

// Describe how a coclass implements an interface. FDEFAULT with FSOURCE, 3, marks its default
// event interface.
constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;
constexpr INT IMPLTYPEFLAG_FRESTRICTED = 0x4;
constexpr INT IMPLTYPEFLAG_FDEFAULTVTABLE = 0x8;

// Bits of TLIBATTR::wLibFlags, which RegisterTypeLib stores as decimal text under FLAGS.
constexpr WORD LIBFLAG_FRESTRICTED = 0x1;
constexpr WORD LIBFLAG_FCONTROL = 0x2;
constexpr WORD LIBFLAG_FHIDDEN = 0x4;
constexpr WORD LIBFLAG_FHASDISKIMAGE = 0x8;

// vt decides which union member is valid: lptdesc for VT_PTR and VT_SAFEARRAY, lpadesc for
// VT_CARRAY, hreftype for VT_USERDEFINED. For simple types such as VT_I4 none of them has a
// meaning.
struct TYPEDESC {
  union {
    TYPEDESC* lptdesc;
    ARRAYDESC* lpadesc;
    HREFTYPE hreftype;
  };
  VARTYPE vt;
};

struct IDLDESC {
  ULONG_PTR dwReserved;
  USHORT wIDLFlags;
};

// Handed out by GetTypeAttr and given back through ReleaseTypeAttr on the same object. Copy any
// field needed after that.
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  DWORD dwReserved;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  LPOLESTR lpstrSchema;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  // Meaningful only when typekind is TKIND_ALIAS.
  TYPEDESC tdescAlias;
  IDLDESC idldescType;
};
using LPTYPEATTR = TYPEATTR*;

// Follows the same rule as TYPEATTR: GetLibAttr lends it and ReleaseTLibAttr takes it back, so
// RegisterTypeLib works from a copy.
struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};
using LPTLIBATTR = TLIBATTR*;

constexpr IID IID_ITypeInfo = vantrel::GuidLiteral("{00020401-0000-0000-C000-000000000046}");
constexpr IID IID_ITypeLib = vantrel::GuidLiteral("{00020402-0000-0000-C000-000000000046}");
constexpr IID IID_ITypeComp = vantrel::GuidLiteral("{00020403-0000-0000-C000-000000000046}");

struct ITypeInfo : IUnknown {
  STDMETHOD(GetTypeAttr)(TYPEATTR** attr) PURE;
  STDMETHOD(GetTypeComp)(ITypeComp** comp) PURE;
  STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** desc) PURE;
  STDMETHOD(GetVarDesc)(UINT index, VARDESC** desc) PURE;
  STDMETHOD(GetNames)(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) PURE;
  // The handle has a meaning only within this type information; pass it to GetRefTypeInfo on the
  // same object.
  STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* ref) PURE;
  STDMETHOD(GetImplTypeFlags)(UINT index, INT* flags) PURE;
  STDMETHOD(GetIDsOfNames)(LPOLESTR* names, UINT count, MEMBERID* ids) PURE;
  STDMETHOD(Invoke)
  (PVOID instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
   UINT* argumentError) PURE;
  // Each string returned is a BSTR the caller frees. Registration passes null for the results it
  // does not want.
  STDMETHOD(GetDocumentation)(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) PURE;
  STDMETHOD(GetDllEntry)(MEMBERID member, INVOKEKIND kind, BSTR* dllName, BSTR* name, WORD* ordinal) PURE;
  STDMETHOD(GetRefTypeInfo)(HREFTYPE ref, ITypeInfo** info) PURE;
  STDMETHOD(AddressOfMember)(MEMBERID member, INVOKEKIND kind, PVOID* address) PURE;
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, PVOID* object) PURE;
  STDMETHOD(GetMops)(MEMBERID member, BSTR* mops) PURE;
  STDMETHOD(GetContainingTypeLib)(ITypeLib** lib, UINT* index) PURE;
  STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* attr) PURE;
  STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* desc) PURE;
  STDMETHOD_(void, ReleaseVarDesc)(VARDESC* desc) PURE;
};
using LPTYPEINFO = ITypeInfo*;

struct ITypeLib : IUnknown {
  // Returns the count itself rather than an HRESULT; valid indexes run from 0 to one less than it.
  STDMETHOD_(UINT, GetTypeInfoCount)() PURE;
  STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** info) PURE;
  STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* kind) PURE;
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** info) PURE;
  STDMETHOD(GetLibAttr)(TLIBATTR** attr) PURE;
  STDMETHOD(GetTypeComp)(ITypeComp** comp) PURE;
  // index -1 describes the library itself.
  STDMETHOD(GetDocumentation)(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) PURE;
  STDMETHOD(IsName)(LPOLESTR name, ULONG hash, BOOL* found) PURE;
  // found is both input and output: the capacity of the two arrays going in, the number of matches
  // coming out.
  STDMETHOD(FindName)(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* ids, USHORT* found) PURE;
  STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* attr) PURE;
};
using LPTYPELIB = ITypeLib*;
