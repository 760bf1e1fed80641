// The parts of the standard OLE type library (stdole2) that interface descriptions name: the
// colour type and the font and picture dispatch interfaces.
//
// IFontDisp and IPictureDisp are dispatch interfaces: their vtable is IDispatch's and their
// properties are reached through Invoke. The objects behind them come with the font and picture
// support; here they are only types that a description and a generated header can name.
#pragma once

#include "platform/com/dispatch.h"

// A colour as automation passes it: 0x00BBGGRR, or 0x800000nn for system colour nn.
using OLE_COLOR = DWORD;

constexpr GUID LIBID_stdole = vantrel::GuidLiteral("{00020430-0000-0000-C000-000000000046}");
constexpr IID IID_IFontDisp = vantrel::GuidLiteral("{BEF6E003-A874-101A-8BBA-00AA00300CAB}");
constexpr IID IID_IPictureDisp = vantrel::GuidLiteral("{7BF80981-BF32-101A-8BBB-00AA00300CAB}");

struct IFontDisp : IDispatch {};
struct IPictureDisp : IDispatch {};
using LPFONTDISP = IFontDisp*;
using LPPICTUREDISP = IPictureDisp*;

// The dispatch identifiers of the stock properties and methods of controls.
constexpr DISPID DISPID_AUTOSIZE = -500;
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_BACKSTYLE = -502;
constexpr DISPID DISPID_BORDERCOLOR = -503;
constexpr DISPID DISPID_BORDERSTYLE = -504;
constexpr DISPID DISPID_BORDERWIDTH = -505;
constexpr DISPID DISPID_DRAWMODE = -507;
constexpr DISPID DISPID_DRAWSTYLE = -508;
constexpr DISPID DISPID_DRAWWIDTH = -509;
constexpr DISPID DISPID_FILLCOLOR = -510;
constexpr DISPID DISPID_FILLSTYLE = -511;
constexpr DISPID DISPID_FONT = -512;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_ENABLED = -514;
constexpr DISPID DISPID_HWND = -515;
constexpr DISPID DISPID_TABSTOP = -516;
constexpr DISPID DISPID_TEXT = -517;
constexpr DISPID DISPID_CAPTION = -518;
constexpr DISPID DISPID_BORDERVISIBLE = -519;
constexpr DISPID DISPID_APPEARANCE = -520;
constexpr DISPID DISPID_MOUSEPOINTER = -521;
constexpr DISPID DISPID_MOUSEICON = -522;
constexpr DISPID DISPID_PICTURE = -523;
constexpr DISPID DISPID_VALID = -524;
constexpr DISPID DISPID_READYSTATE = -525;
constexpr DISPID DISPID_REFRESH = -550;
constexpr DISPID DISPID_DOCLICK = -551;
constexpr DISPID DISPID_ABOUTBOX = -552;
constexpr DISPID DISPID_CLICK = -600;
constexpr DISPID DISPID_DBLCLICK = -601;
constexpr DISPID DISPID_KEYDOWN = -602;
constexpr DISPID DISPID_KEYPRESS = -603;
constexpr DISPID DISPID_KEYUP = -604;
constexpr DISPID DISPID_MOUSEDOWN = -605;
constexpr DISPID DISPID_MOUSEMOVE = -606;
constexpr DISPID DISPID_MOUSEUP = -607;
constexpr DISPID DISPID_ERROREVENT = -608;
constexpr DISPID DISPID_READYSTATECHANGE = -609;
