/*
 * Turns a typed ticker and a chosen key into a list box row, and the rows back into one symbol
 * string. Control text is read in two steps: the length is asked first, then the text is copied
 * into a buffer one unit longer, for the terminator. Rows collects top first and JoinRows walks
 * that backwards.
 */
#include "plugin/setup/symbol_rows.h"

#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace vantrel::setup {

std::u16string ComposeRow(std::u16string_view ticker, std::u16string_view key) {
  std::u16string row;
  row.reserve(ticker.size() + 1 + key.size());
  row.append(ticker).append(u":").append(key);
  // The classic locale's upper-casing: only a to z change.
  for (char16_t& c : row) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return row;
}

std::u16string JoinRows(const std::vector<std::u16string>& topFirst) {
  std::u16string symbols;
  // Rows "A:US" above "B:US" become "B:US,A:US".
  for (auto row = topFirst.rbegin(); row != topFirst.rend(); ++row) {
    if (row->empty()) continue;
    if (!symbols.empty()) symbols += u',';
    symbols += *row;
  }
  return symbols;
}

std::u16string RowText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // LB_ERR is negative, so a failed copy gives empty text. On success the resize also cuts off the
  // spare unit for the terminator.
  text.resize(copied > 0 && copied <= length ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::vector<std::u16string> Rows(HWND list) {
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  std::vector<std::u16string> rows;
  for (int i = 0; i < count; ++i) rows.push_back(RowText(list, i));
  return rows;
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 && copied <= length ? static_cast<std::size_t>(copied) : 0);
  return text;
}

}  // namespace vantrel::setup
