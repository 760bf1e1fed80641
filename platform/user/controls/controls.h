// The system's control classes, registered with RegisterSystemClass when the platform library
// loads (the extended combo box when InitCommonControlsEx asks for it), so CreateWindowEx finds
// them by name (in any case) from every module.
//
// Replaces: the built-in controls of USER that the system's dialogs create, in the classic look
// drawn with gdi and the system colours. Each control asks its parent for colours with
// WM_CTLCOLOR* on every paint and tells it of clicks with WM_COMMAND.
// Leaves out: owner drawing, themes, images and icons (but for the extended combo box's image
// list pictures), accessibility, and the styles and
// messages each control's header does not list.
// Fails: a control message with a bad argument answers 0 and changes nothing; a parent may
// destroy a control from inside its notification (the control touches nothing after sending it).
#pragma once

#include "platform/user/controls/button_control.h"
#include "platform/user/controls/edit_control.h"
#include "platform/user/controls/static_control.h"
#include "platform/user/controls/list_box_control.h"
#include "platform/user/controls/combo_box_ex_control.h"
