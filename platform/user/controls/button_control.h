// The "Button" class: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON with its darker frame) and
// check boxes (BS_CHECKBOX, BS_AUTOCHECKBOX, which checks itself when clicked).
//
// A click is the left button released inside after going down inside (the button holds the
// capture meanwhile and shows itself pushed while the pointer is over it), Space going down
// then up while it has the focus, or BM_CLICK; each sends the parent one WM_COMMAND
// MAKEWPARAM(id, BN_CLICKED) with the button as lParam. A disabled button takes no input and
// BM_CLICK does nothing to it. The parent is asked for WM_CTLCOLORBTN on every paint; its brush
// fills the button's rectangle around the face. Leaves out: radio buttons, group boxes, owner
// drawing, BS_NOTIFY's extra notifications, images.
#pragma once

#include "platform/user/controls/dialog_codes.h"
#include "platform/user/user_types.h"

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_TYPEMASK = 0x000F;

constexpr WORD BN_CLICKED = 0;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;

constexpr LRESULT BST_UNCHECKED = 0x0000;
constexpr LRESULT BST_CHECKED = 0x0001;
constexpr LRESULT BST_INDETERMINATE = 0x0002;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

inline constexpr const char16_t* WC_BUTTONW = u"Button";
