/*
 * Runs the options dialog as a small message-driven editor over a list box. ProcessPageMessage is
 * the entry: WM_INITDIALOG fills the controls through InitDialog, and button clicks go to Add,
 * Remove and MoveRow, which change the list box directly and then have UpdateButtons work out
 * afresh which buttons make sense. Apply joins the rows and hands them to the plug-in. The window
 * handles and the flags' image list are set at WM_INITDIALOG and dropped at WM_NCDESTROY.
 */
#include "plugin/setup/vantrel_property_page.h"

#include <vector>

#include "platform/com/bstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "plugin/quotes/split_symbols.h"
#include "plugin/setup/source_keys.h"
#include "plugin/setup/symbol_rows.h"

namespace vantrel::setup {

CVantrelPropertyPage::~CVantrelPropertyPage() {
  // The combo box goes with the dialog, before the image list it draws from.
  DestroyWindow();
}

// Asks only the first object for the interface. With no objects, a null first one or a failed
// query the returned pointer is empty, so callers test it before use.
ComPtr<IVantrelPlugin> CVantrelPropertyPage::Plugin() const {
  ComPtr<IVantrelPlugin> plugin;
  const auto objects = Objects();
  if (!objects.empty() && objects.front()) {
    objects.front()->QueryInterface(IID_IVantrelPlugin, reinterpret_cast<void**>(plugin.put()));
  }
  return plugin;
}

void CVantrelPropertyPage::InitDialog() {
  list_ = GetDlgItem(Handle(), IDC_SYMBOLS);
  SourceBox source = MakeSourceBox(Handle(), Instance());
  sources_ = source.box;
  // The combo box draws from this image list without owning it, so the page keeps it for as long
  // as the dialog lives.
  flags_ = std::move(source.flags);

  const ComPtr<IVantrelPlugin> plugin = Plugin();
  if (!plugin) return;
  UniqueBstr read;
  std::vector<std::u16string> symbols;
  if (SUCCEEDED(plugin->get_Currencies(read.put()))) SplitSymbols(read.view(), symbols);
  // Not sorted: each row goes to the end, so the string's last symbol is the top row.
  for (auto symbol = symbols.rbegin(); symbol != symbols.rend(); ++symbol) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(symbol->c_str()));
  }
  UpdateButtons();
}

// Works from the controls' present state alone, so it can be called after any change.
// LB_GETSELCOUNT and LB_GETSELITEMS need a multiple-selection list box.
void CVantrelPropertyPage::UpdateButtons() const {
  const HWND dialog = Handle();
  const bool typed = GetWindowTextLengthW(GetDlgItem(dialog, IDC_SYMBOL_EDIT)) > 0;
  EnableWindow(GetDlgItem(dialog, IDC_ADD), typed && !SelectedKey(sources_).empty());
  const LRESULT selected = SendMessageW(list_, LB_GETSELCOUNT, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDC_REMOVE), selected > 0);
  int row = -1;
  // The buffer holds a single index, so it is asked for only when exactly one row is selected.
  // Otherwise row stays -1 and both move buttons are disabled. With three rows and row 2 selected,
  // up is enabled and down is not, since 2 < 2 fails.
  if (selected == 1) SendMessageW(list_, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&row));
  const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDC_MOVE_UP), row > 0);
  EnableWindow(GetDlgItem(dialog, IDC_MOVE_DOWN), row >= 0 && row < count - 1);
}

void CVantrelPropertyPage::Add() const {
  const HWND edit = GetDlgItem(Handle(), IDC_SYMBOL_EDIT);
  const std::u16string row = ComposeRow(WindowText(edit), SelectedKey(sources_));
  // From row 0 the search starts below it and wraps round, so the top row is tried last.
  const LRESULT found = SendMessageW(list_, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  if (found == LB_ERR) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  } else {
    SendMessageW(list_, LB_SETSEL, TRUE, found);
  }
  UpdateButtons();
  SetWindowTextW(edit, u"");
  // UpdateButtons ran while the edit box still held the typed text, so Add is disabled here, once
  // the box is empty.
  EnableWindow(GetDlgItem(Handle(), IDC_ADD), FALSE);
}

void CVantrelPropertyPage::Remove() const {
  const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
  // Goes from the bottom up because a deletion shifts the later rows. With rows 1 and 2 selected,
  // deleting row 1 first would move the other to index 1, and an upward count would step past it.
  for (LRESULT row = count - 1; row >= 0; --row) {
    if (SendMessageW(list_, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0) {
      SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    }
  }
  UpdateButtons();
}

void CVantrelPropertyPage::MoveRow(int step) const {
  if (SendMessageW(list_, LB_GETSELCOUNT, 0, 0) != 1) return;
  int row = -1;
  SendMessageW(list_, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&row));
  const int to = row + step;
  // A row at either end stays where it is, and so does the list when no index was read.
  if (row < 0 || to < 0 || to >= SendMessageW(list_, LB_GETCOUNT, 0, 0)) return;
  SendMessageW(list_, LB_SETSEL, FALSE, row);
  // The text has to be read before the row is deleted, as the list box holds it.
  const std::u16string text = RowText(list_, row);
  SendMessageW(list_, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  // The target index is right for the list already one row shorter. Moving row 1 of three down
  // gives index 2, which after the deletion is the end of the two rows left.
  SendMessageW(list_, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(list_, LB_SETSEL, TRUE, to);
  UpdateButtons();
}

STDMETHODIMP CVantrelPropertyPage::Apply() {
  const std::u16string symbols = list_ != nullptr && Handle() != nullptr ? JoinRows(Rows(list_)) : std::u16string();
  if (const ComPtr<IVantrelPlugin> plugin = Plugin()) {
    UniqueBstr written(symbols);
    plugin->put_Currencies(written.get());
  }
  // Every Apply tells the site, the first through the base as the flag changes.
  const bool wasDirty = IsDirty();
  SetDirty(true);
  if (wasDirty && PageSite() != nullptr) PageSite()->OnStatusChange(PROPPAGESTATUS_DIRTY);
  return S_OK;
}

// TRUE means the message was dealt with and result holds its answer; FALSE leaves it unhandled.
// WM_NCDESTROY does its clean-up and still returns FALSE.
BOOL CVantrelPropertyPage::ProcessPageMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog();
      result = 0;  // the focus is the frame's to give
      return TRUE;
    case WM_NCDESTROY:
      // The combo box is gone by now; its pictures may go too.
      list_ = nullptr;
      sources_ = nullptr;
      flags_.reset();
      return FALSE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  const WORD id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  result = 0;
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_ADD: Add(); return TRUE;
      case IDC_REMOVE: Remove(); return TRUE;
      case IDC_MOVE_UP: MoveRow(-1); return TRUE;
      case IDC_MOVE_DOWN: MoveRow(1); return TRUE;
      default: break;
    }
  }
  // A new selection or a changed ticker text alters what the buttons may do, so both lead to a
  // fresh UpdateButtons.
  if ((id == IDC_SYMBOLS && code == LBN_SELCHANGE) || (id == IDC_SYMBOL_EDIT && code == EN_CHANGE)) {
    UpdateButtons();
    return TRUE;
  }
  return FALSE;
}

}  // namespace vantrel::setup
