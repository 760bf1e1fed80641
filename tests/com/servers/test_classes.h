// The classes and interfaces of the two test server libraries.
//
// libVantrelTestCounter serves Counter, which can be aggregated. libVantrelTestWrapper serves
// Wrapper, which creates a Counter by its ProgID through the registry and aggregates it, so
// Wrapper answers ICounter with Counter's implementation under Wrapper's identity.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

#define VANTREL_TEST_EXPORT extern "C" __attribute__((visibility("default")))

constexpr CLSID CLSID_TestCounter = vantrel::GuidLiteral("{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A61}");
constexpr CLSID CLSID_TestWrapper = vantrel::GuidLiteral("{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A62}");
constexpr IID IID_ICounter = vantrel::GuidLiteral("{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A71}");
constexpr IID IID_IWrapper = vantrel::GuidLiteral("{6B1E2A40-5C3D-4E8F-9A0B-1C2D3E4F5A72}");

constexpr const char16_t* kCounterProgId = u"VantrelTest.Counter.1";
constexpr const char16_t* kWrapperProgId = u"VantrelTest.Wrapper.1";

struct ICounter : IUnknown {
  STDMETHOD(Increment)(LONG* value) PURE;
  STDMETHOD(Count)(LONG* value) PURE;
};

struct IWrapper : IUnknown {
  STDMETHOD(Name)(BSTR* name) PURE;
};
