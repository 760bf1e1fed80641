// The plain structures, flags and result codes the embedding and control interfaces share.
//
// Geometry in HIMETRIC (SIZEL, RECTL, POINTL), the data-transfer records (FORMATETC, STGMEDIUM,
// STATDATA, DVTARGETDEVICE) and the OLE result codes, with the values the platform gives them.
// Only declarations and constants: nothing here runs.
#pragma once

#include "platform/base/errors.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/user_types.h"

using HACCEL = struct HACCEL__*;
using HPALETTE = struct HPALETTE__*;
using HMETAFILEPICT = HANDLE;
using HENHMETAFILE = struct HENHMETAFILE__*;
using HOLEMENU = HANDLE;
using CLIPFORMAT = WORD;

// Interfaces named by the declarations but implemented elsewhere (or never by the class library).
struct IMoniker;
struct IStorage;
struct IOleContainer;
struct IDropTarget;
struct IPropertyNotifySink;
struct IFont;
struct IOleUndoManager;
struct IBindHost;
struct IServiceProvider;
struct LOGPALETTE;

struct SIZEL {
  LONG cx;
  LONG cy;
};
using LPSIZEL = SIZEL*;

struct POINTL {
  LONG x;
  LONG y;
};

struct POINTF {
  float x;
  float y;
};

struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECTL = RECTL*;
using LPCRECTL = const RECTL*;

using BORDERWIDTHS = RECT;
using LPBORDERWIDTHS = LPRECT;
using LPCBORDERWIDTHS = LPCRECT;

// A target device: the names and DEVMODE follow at the offsets, inside tdSize bytes.
struct DVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset;
  WORD tdDeviceNameOffset;
  WORD tdPortNameOffset;
  WORD tdExtDevmodeOffset;
  BYTE tdData[1];
};

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
using LPFORMATETC = FORMATETC*;

struct STGMEDIUM {
  DWORD tymed;
  union {
    HBITMAP hBitmap;
    HMETAFILEPICT hMetaFilePict;
    HENHMETAFILE hEnhMetaFile;
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;
    IStream* pstm;
    IStorage* pstg;
  };
  IUnknown* pUnkForRelease;
};
using LPSTGMEDIUM = STGMEDIUM*;

struct IAdviseSink;
struct STATDATA {
  FORMATETC formatetc;
  DWORD advf;
  IAdviseSink* pAdvSink;
  DWORD dwConnection;
};
using LPSTATDATA = STATDATA*;

// Aspects of a drawing (DVASPECT, DVASPECT2).
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;
constexpr DWORD DVASPECT_OPAQUE = 16;
constexpr DWORD DVASPECT_TRANSPARENT = 32;

// Storage media (TYMED).
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

// Advise flags (ADVF) and enumeration directions (DATADIR).
constexpr DWORD ADVF_NODATA = 1;
constexpr DWORD ADVF_PRIMEFIRST = 2;
constexpr DWORD ADVF_ONLYONCE = 4;
constexpr DWORD ADVF_DATAONSTOP = 64;
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

// OLE result codes (FACILITY_ITF).
constexpr HRESULT OLE_E_OLEVERB = static_cast<HRESULT>(0x80040000u);
constexpr HRESULT OLE_E_ADVF = static_cast<HRESULT>(0x80040001u);
constexpr HRESULT OLE_E_ENUM_NOMORE = static_cast<HRESULT>(0x80040002u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT OLE_E_NOCONNECTION = static_cast<HRESULT>(0x80040004u);
constexpr HRESULT OLE_E_NOTRUNNING = static_cast<HRESULT>(0x80040005u);
constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007u);
constexpr HRESULT OLE_E_INVALIDRECT = static_cast<HRESULT>(0x8004000Du);
constexpr HRESULT OLE_E_INVALIDHWND = static_cast<HRESULT>(0x8004000Fu);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = static_cast<HRESULT>(0x80040010u);
constexpr HRESULT OLE_S_USEREG = static_cast<HRESULT>(0x00040000u);
constexpr HRESULT OLE_S_STATIC = static_cast<HRESULT>(0x00040001u);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_DVTARGETDEVICE = static_cast<HRESULT>(0x80040065u);
constexpr HRESULT DV_E_STGMEDIUM = static_cast<HRESULT>(0x80040066u);
constexpr HRESULT DV_E_LINDEX = static_cast<HRESULT>(0x80040068u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);
constexpr HRESULT DATA_E_FORMATETC = DV_E_FORMATETC;
constexpr HRESULT VIEW_E_DRAW = static_cast<HRESULT>(0x80040140u);
constexpr HRESULT OLEOBJ_E_NOVERBS = static_cast<HRESULT>(0x80040180u);
constexpr HRESULT OLEOBJ_E_INVALIDVERB = static_cast<HRESULT>(0x80040181u);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = static_cast<HRESULT>(0x00040180u);
constexpr HRESULT OLEOBJ_S_CANNOT_DOVERB_NOW = static_cast<HRESULT>(0x00040181u);
constexpr HRESULT OLEOBJ_S_INVALIDHWND = static_cast<HRESULT>(0x00040182u);
constexpr HRESULT INPLACE_E_NOTUNDOABLE = static_cast<HRESULT>(0x800401A0u);
constexpr HRESULT INPLACE_E_NOTOOLSPACE = static_cast<HRESULT>(0x800401A1u);
