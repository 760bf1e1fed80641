// IUnknown, IClassFactory and the class-context and registration constants.
//
// Interfaces are abstract classes whose virtual functions stand in the documented slot order,
// IUnknown first. They have no virtual destructor: it would add vtable slots, and objects delete
// themselves through their own class on the last Release.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/com/comerrors.h"
#include "platform/com/guid.h"

#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0

constexpr IID IID_IUnknown = vantrel::GuidLiteral("{00000000-0000-0000-C000-000000000046}");
constexpr IID IID_IClassFactory = vantrel::GuidLiteral("{00000001-0000-0000-C000-000000000046}");

struct IUnknown {
  STDMETHOD(QueryInterface)(REFIID iid, void** object) PURE;
  STDMETHOD_(ULONG, AddRef)() PURE;
  STDMETHOD_(ULONG, Release)() PURE;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : IUnknown {
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** object) PURE;
  STDMETHOD(LockServer)(BOOL lock) PURE;
};
using LPCLASSFACTORY = IClassFactory*;

// Class contexts. Only the in-process ones find anything here: there are no out-of-process
// servers.
using CLSCTX = DWORD;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// CoRegisterClassObject flags; every registration here behaves as REGCLS_MULTIPLEUSE.
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// The exports every in-process server library offers, looked up by name after dlopen.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using LPFNCANUNLOADNOW = HRESULT (*)();
