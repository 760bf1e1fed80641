// Link labels: a static label of a dialog shown as a hyperlink, blue and underlined on white,
// with the hand cursor, that opens its URL in the browser when the left button goes down on it.
//
// The label and its dialog are both subclassed (a static control takes its colours and font from
// its parent's WM_CTLCOLORSTATIC answer), each once however many links there are, and each
// carries a LinkRecord (link_record.h) that its own WM_DESTROY frees. The dialog goes first, so
// no label procedure looks at the dialog's record.
// Runs on the dialog's thread only, inside its message handling; no locks.
// Fails quietly: a missing label id leaves the label alone (the dialog is still prepared), a
// record that cannot be made leaves its window plain, a link font that cannot be made leaves the
// link in the dialog font (still blue), and a URL the shell cannot open makes the click do nothing.
#pragma once

#include "platform/user/user_types.h"

namespace vantrel::details {

// Turns label `id` of `dialog` into a link that shows `text` and opens `url` (both NUL-terminated
// ANSI strings the caller keeps; the URL is copied). Calling it again for the same label changes
// its text and URL. Call it once the dialog window exists (from WM_INITDIALOG).
void MakeHyperlink(HWND dialog, int id, const char* text, const char* url);

// The procedures MakeHyperlink installs: a window without its record goes to DefWindowProcA.
LRESULT CALLBACK LinkLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LinkDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vantrel::details
