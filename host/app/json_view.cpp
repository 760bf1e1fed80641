/*
 * Turns views and event outcomes into JSON by appending to a plain string, with no document tree
 * in between. Small helpers quote and escape text, and the builders place the commas themselves,
 * so the order of the appends fixes the order of the keys. That matters because JsonFrontEnd
 * compares each panel or window line with the last one it wrote, and equal views have to give
 * equal text. Nothing is kept between calls, and no result ends in a newline; the front end adds
 * it.
 */
#include "host/app/json_view.h"

#include <cstdio>

#include "common/json_text.h"
#include "platform/base/wstring.h"
#include "platform/gdi/text.h"

namespace vantrel::sidebar {

namespace {

void Quote(std::string& out, std::string_view text) { AppendJsonString(out, text); }

// The converted text lives until the end of this full expression, so the view on it stays valid
// throughout the call.
void Quote(std::string& out, std::u16string_view text) { Quote(out, std::string_view(WideToUtf8(text))); }

// Writes no comma, unlike Strings and Flag, which begin with one; the caller puts one before a
// Field that is not first in its object.
void Field(std::string& out, const char* name, std::u16string_view text) {
  Quote(out, std::string_view(name));
  out += ": ";
  Quote(out, text);
}

std::string Colour(COLORREF color) {
  // Seven characters and the terminating null fill the buffer exactly. COLORREF keeps red in its
  // low byte, so 0x000080FF becomes "#ff8000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

// DT_LEFT is zero and cannot be tested for, so left is what remains; right wins when both bits are
// set.
const char* Alignment(UINT flags) {
  if ((flags & DT_RIGHT) != 0) return "right";
  if ((flags & DT_CENTER) != 0) return "center";
  return "left";
}

void Strings(std::string& out, const char* name, const std::vector<std::string>& texts) {
  out += ", ";
  Quote(out, std::string_view(name));
  out += ": [";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    Quote(out, std::string_view(texts[i]));
  }
  out += "]";
}

// The name goes in unescaped, so it must be a literal without quotes or backslashes.
void Flag(std::string& out, const char* name, bool value) {
  out += std::string(", \"") + name + "\": " + (value ? "true" : "false");
}

std::string WindowJson(const WindowView& window) {
  std::string out = "{";
  Field(out, "class", window.className);
  out += ", \"id\": " + std::to_string(window.id) + ", \"parent\": ";
  out += window.parent < 0 ? "null" : std::to_string(window.parent);
  out += ", ";
  Field(out, "text", window.text);
  Flag(out, "visible", window.visible);
  Flag(out, "enabled", window.enabled);
  Flag(out, "focused", window.focused);
  out += ", \"checked\": ";
  // The outer test asks whether there is a check state, the inner one what it is: an unchecked box
  // gives false, not null.
  out += window.checked ? (*window.checked ? "true" : "false") : "null";
  const RECT& r = window.rect;
  out += ", \"rect\": {\"left\": " + std::to_string(r.left) + ", \"top\": " + std::to_string(r.top) +
         ", \"right\": " + std::to_string(r.right) + ", \"bottom\": " + std::to_string(r.bottom) + "}";
  if (IsListBox(window)) {
    out += ", \"rows\": [";
    for (std::size_t i = 0; i < window.rows.size(); ++i) {
      if (i > 0) out += ", ";
      Quote(out, std::u16string_view(window.rows[i]));
    }
    out += "], \"selection\": [";
    for (std::size_t i = 0; i < window.selection.size(); ++i)
      out += (i > 0 ? ", " : "") + std::to_string(window.selection[i]);
    out += "]";
  }
  if (IsComboBox(window)) {
    out += ", \"items\": [";
    for (std::size_t i = 0; i < window.items.size(); ++i) {
      if (i > 0) out += ", ";
      out += "{";
      Field(out, "text", window.items[i].text);
      out += ", \"image\": " + std::to_string(window.items[i].image) + "}";
    }
    out += "]";
    Flag(out, "images", window.hasImages);
    out += ", \"current\": " + std::to_string(window.current);
  }
  out += "}";
  return out;
}

}  // namespace

std::string WindowsJson(const std::vector<WindowView>& windows) {
  std::string out = "[";
  for (std::size_t i = 0; i < windows.size(); ++i) out += (i > 0 ? ", " : "") + WindowJson(windows[i]);
  return out + "]";
}

// Copies one top-level window and the entries behind it up to the next top-level one, so
// descendants must directly follow their window. With parents -1, 0, -1, 2, 3 and top at index 2,
// first becomes 2 and the copies get parents -1, 0, 1. When top is not among the top-level windows
// the result is empty.
std::vector<WindowView> WindowTree(const std::vector<WindowView>& windows, HWND top) {
  std::vector<WindowView> tree;
  std::size_t first = windows.size();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (first == windows.size()) {
      if (windows[i].parent < 0 && windows[i].handle == top) first = i;
      else continue;
    } else if (windows[i].parent < 0) {
      break;  // the next top-level window
    }
    tree.push_back(windows[i]);
    // The cast keeps the subtraction signed, as parent indexes are.
    tree.back().parent = windows[i].parent < 0 ? -1 : windows[i].parent - static_cast<int>(first);
  }
  return tree;
}

std::string OutcomeJson(const Outcome& outcome) {
  std::string out = "{\"event\": ";
  Quote(out, std::string_view(outcome.event));
  out += ", \"line\": " + std::to_string(outcome.line) + ", \"command\": ";
  Quote(out, std::string_view(outcome.command));
  out += std::string(", \"ok\": ") + (outcome.ok ? "true" : "false") + ", \"hresult\": ";
  // Tests presence, not success: S_OK is still written as text.
  if (outcome.hresult) Quote(out, std::string_view(DescribeHresult(*outcome.hresult)));
  else out += "null";
  out += ", \"result\": ";
  Quote(out, std::string_view(outcome.result));
  Strings(out, "urls", outcome.urls);
  Strings(out, "messageBoxes", outcome.messageBoxes);
  out += "}";
  return out;
}

std::string PanelJson(const PanelView& panel, const std::vector<WindowView>* windows, const DetailsShown* details) {
  std::string out = "{";
  Quote(out, std::string_view("instance"));
  out += ": ";
  Quote(out, std::string_view(panel.instance));
  out += ", ";
  Field(out, "title", panel.title);
  out += ", \"state\": " + std::to_string(panel.state) + ", \"rows\": [";
  for (std::size_t i = 0; i < panel.rows.size(); ++i) {
    const RowView& row = panel.rows[i];
    if (i > 0) out += ", ";
    out += "{";
    Field(out, "titleLine", row.titleLine);
    out += ", ";
    Field(out, "valueLine", row.valueLine);
    out += ", ";
    Field(out, "longName", row.longName);
    out += ", ";
    Field(out, "origin", row.origin);
    out += ", \"drawn\": [";
    for (std::size_t j = 0; j < row.drawn.texts.size(); ++j) {
      const DrawnText& text = row.drawn.texts[j];
      if (j > 0) out += ", ";
      out += "{";
      Field(out, "text", text.text);
      out += ", \"color\": ";
      Quote(out, std::string_view(Colour(text.color)));
      out += ", \"left\": " + std::to_string(text.rect.left) + ", \"right\": " + std::to_string(text.rect.right);
      out += ", \"align\": ";
      Quote(out, std::string_view(Alignment(text.flags)));
      out += "}";
    }
    out += "]}";
  }
  out += "]";
  if (windows != nullptr) out += ", \"windows\": " + WindowsJson(*windows);
  if (details != nullptr) {
    out += ", \"details\": {";
    Field(out, "title", details->title);
    out += ", \"flags\": " + std::to_string(details->flags) + ", \"windows\": ";
    // Unlike the panel's own "windows" key, this one is written even without a window list, as an
    // empty array.
    out += windows != nullptr ? WindowsJson(WindowTree(*windows, details->window)) : std::string("[]");
    out += "}";
  }
  return out + "}";
}

}  // namespace vantrel::sidebar
