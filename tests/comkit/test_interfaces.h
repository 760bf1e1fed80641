// What the comkit tests and their test server library share: interfaces and class IDs.
#pragma once

#include "platform/com/com.h"
#include "platform/com/interface_id.h"

constexpr IID IID_ITestSettings = vantrel::GuidLiteral("{8435072A-4F3C-4FD5-97D8-91D25FDB2454}");
constexpr IID IID_ITestNamed = vantrel::GuidLiteral("{B8754D2D-BA9B-40C1-94E2-2E595B2D9B6F}");
// A second IID under which a class hands out another implementation of ITestNamed.
constexpr IID IID_ITestSecondName = vantrel::GuidLiteral("{1730BE10-F71D-45B1-BF0D-BD87F587D3FD}");
// An interface nothing implements.
constexpr IID IID_ITestProbe = vantrel::GuidLiteral("{3C1A2D66-8B0F-4E5B-9A57-6C0D1E2F3A4B}");

// The two settings the widget persists, as the plug-in object keeps its own.
struct ITestSettings : IUnknown {
  STDMETHOD(SetInvert)(VARIANT_BOOL invert) PURE;
  STDMETHOD(SetSymbols)(BSTR symbols) PURE;
};

// Says which implementation answered, so tests can see which table entry won.
struct ITestNamed : IUnknown {
  STDMETHOD_(int, Which)() PURE;
};

VANTREL_DECLARE_IID(ITestSettings, IID_ITestSettings)
VANTREL_DECLARE_IID(ITestNamed, IID_ITestNamed)

// Served by the test server library.
constexpr CLSID CLSID_TestWidget = vantrel::GuidLiteral("{1A460605-2D5F-4A89-A07C-A9C297259CAB}");
constexpr CLSID CLSID_TestLoner = vantrel::GuidLiteral("{2E5EA57F-368C-4B06-83BE-654975E36D85}");
// Also the widget class, under a CLSID that tests register only part-way through.
constexpr CLSID CLSID_TestLateInner = vantrel::GuidLiteral("{F494DFFA-1C23-468D-80FB-A01DD8830416}");

// Served in the test program itself, through CoRegisterClassObject.
constexpr CLSID CLSID_TestHost = vantrel::GuidLiteral("{4AA80ADF-5318-40B3-97E9-21AB2A2B492E}");

// Named by the widget's property map only.
constexpr CLSID CLSID_TestPage = vantrel::GuidLiteral("{E7E9BC6A-E28C-4229-82D5-FA638199F187}");

// The answers of ITestNamed::Which.
enum TestName : int { kWidgetFirstName = 1, kWidgetSecondName = 2, kLonerName = 3, kHostName = 4, kOuterName = 5 };
