// Connection points: how an object hands its outgoing calls to the sinks its clients advise.
//
// Replaces: IConnectionPointContainer, IConnectionPoint, IEnumConnections, IEnumConnectionPoints,
// CONNECTDATA, IPropertyNotifySink and the CONNECT_E_ codes, declared in slot order with their
// standard IIDs. Only declarations: the class library implements them
// (platform/comkit/connection_point.h).
// Leaves out: connection points of another apartment, IPropertyNotifySink's callers other than
// the class library's own.
// Fails: nothing here runs.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/interface_id.h"

constexpr IID IID_IConnectionPointContainer = vantrel::GuidLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IEnumConnectionPoints = vantrel::GuidLiteral("{B196B285-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IConnectionPoint = vantrel::GuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IEnumConnections = vantrel::GuidLiteral("{B196B287-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IPropertyNotifySink = vantrel::GuidLiteral("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);   // no such cookie
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u);    // no room for a sink
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);  // sink lacks the interface
constexpr HRESULT CONNECT_E_OVERRIDDEN = static_cast<HRESULT>(0x80040203u);

// One advised sink; an enumerator hands out pUnk with a reference the caller releases.
struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};
using LPCONNECTDATA = CONNECTDATA*;

struct IConnectionPoint;
struct IConnectionPointContainer;

struct IEnumConnections : IUnknown {
  STDMETHOD(Next)(ULONG count, CONNECTDATA* items, ULONG* fetched) PURE;  // 3
  STDMETHOD(Skip)(ULONG count) PURE;                                      // 4
  STDMETHOD(Reset)() PURE;                                                // 5
  STDMETHOD(Clone)(IEnumConnections** clone) PURE;                        // 6
};
using LPENUMCONNECTIONS = IEnumConnections*;

struct IConnectionPoint : IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* iid) PURE;                                    // 3
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** container) PURE;  // 4
  STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) PURE;                               // 5
  STDMETHOD(Unadvise)(DWORD cookie) PURE;                                              // 6
  STDMETHOD(EnumConnections)(IEnumConnections** connections) PURE;                     // 7
};
using LPCONNECTIONPOINT = IConnectionPoint*;

struct IEnumConnectionPoints : IUnknown {
  STDMETHOD(Next)(ULONG count, IConnectionPoint** items, ULONG* fetched) PURE;  // 3
  STDMETHOD(Skip)(ULONG count) PURE;                                            // 4
  STDMETHOD(Reset)() PURE;                                                      // 5
  STDMETHOD(Clone)(IEnumConnectionPoints** clone) PURE;                         // 6
};
using LPENUMCONNECTIONPOINTS = IEnumConnectionPoints*;

struct IConnectionPointContainer : IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** points) PURE;       // 3
  STDMETHOD(FindConnectionPoint)(REFIID iid, IConnectionPoint** point) PURE;  // 4
};
using LPCONNECTIONPOINTCONTAINER = IConnectionPointContainer*;

// What a client hears of an object's bindable properties: OnRequestEdit asks first (S_FALSE
// refuses the change), OnChanged tells after.
struct IPropertyNotifySink : IUnknown {
  STDMETHOD(OnChanged)(DISPID dispid) PURE;      // 3
  STDMETHOD(OnRequestEdit)(DISPID dispid) PURE;  // 4
};
using LPPROPERTYNOTIFYSINK = IPropertyNotifySink*;

VANTREL_DECLARE_IID(IEnumConnections, IID_IEnumConnections)
VANTREL_DECLARE_IID(IConnectionPoint, IID_IConnectionPoint)
VANTREL_DECLARE_IID(IEnumConnectionPoints, IID_IEnumConnectionPoints)
VANTREL_DECLARE_IID(IConnectionPointContainer, IID_IConnectionPointContainer)
VANTREL_DECLARE_IID(IPropertyNotifySink, IID_IPropertyNotifySink)
