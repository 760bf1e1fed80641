/*
 * Turns one input event into a call on the command layer or into input for a shown window, and
 * returns one Outcome saying what happened. Play offers the event to ToWindows first, and the
 * panel bindings in Key, Type and Command apply only when that returns nothing. An open window
 * therefore takes keys, text and clicks on itself, while named commands, waits and quit pass it
 * by. Input fed to a window ends in Fed, which lets the windows settle before it words the result.
 */
#include "host/app/input_dispatch.h"

#include "host/app/panel_layout.h"
#include "platform/base/utf8.h"
#include "platform/base/wstring.h"
#include "platform/user/user.h"

namespace vantrel::sidebar {

namespace {

Outcome QuitOutcome() {
  Outcome outcome;
  outcome.command = "quit";
  outcome.result = "quitting";
  outcome.quit = true;
  return outcome;
}

}  // namespace

Outcome InputDispatch::Play(const InputEvent& event) {
  if (std::optional<Outcome> outcome = ToWindows(event)) return std::move(*outcome);
  if (const auto* key = std::get_if<KeyPress>(&event)) return Key(*key);
  if (const auto* typed = std::get_if<TypedText>(&event)) return Type(*typed);
  if (const auto* command = std::get_if<RunCommand>(&event)) return Command(*command);
  // Reached when no window is shown or the point hit none of them, so what is left to look for is
  // a panel row.
  if (const auto* click = std::get_if<ClickPoint>(&event)) {
    const auto row = RowAtPoint(host_.ShownPanels(), host_.PanelWidth(), click->x, click->y);
    if (!row) return Refused("click", "no row at " + std::to_string(click->x) + ", " + std::to_string(click->y));
    return commands_.Select(*row);
  }
  // Gets here only with no top-level window shown; otherwise ToWindows has answered it, even for
  // an unknown id.
  if (std::holds_alternative<ClickControl>(event)) return Refused("click", "no dialog open");
  if (std::holds_alternative<Wait>(event)) return Refused("wait", "only an input script waits");
  // Quit is the only alternative of the variant left at this point.
  return QuitOutcome();
}

// An empty result means the event is not for the windows, and Play carries on with the panels.
// Keys and text go to the first top-level window listed, while clicks find their own window.
std::optional<Outcome> InputDispatch::ToWindows(const InputEvent& event) {
  const std::vector<WindowView>& windows = windows_.ShownWindows();
  const std::vector<std::size_t> tops = TopLevelIndexes(windows);
  if (tops.empty()) return std::nullopt;
  const WindowView& front = windows[tops.front()];
  // Escape closes the details as it does without them; every other key is the control's.
  const DetailsShown* details = commands_.ShownDetails();
  // Only when the details are the front window; any other window in front receives Escape like
  // every other key.
  if (const auto* key = std::get_if<KeyPress>(&event);
      key != nullptr && key->name == KeyName::Escape && details != nullptr && front.handle == details->window)
    return commands_.Close();
  if (const auto* key = std::get_if<KeyPress>(&event)) return Fed(front, FeedKeyPress(front.handle, *key), "sent");
  if (const auto* typed = std::get_if<TypedText>(&event))
    return Fed(front, FeedText(front.handle, typed->text), "typed");
  if (const auto* click = std::get_if<ClickControl>(&event)) {
    std::size_t control = 0;
    if (!ControlWithId(windows, click->id, control))
      return Refused("window", "no control " + std::to_string(click->id) + " in the windows shown");
    const WindowView& view = windows[control];
    const WindowView& top = windows[TopLevelOf(windows, control)];
    // Both rectangles must use the same coordinates. A control from x 300 to 380 in a window whose
    // client area starts at x 250 is clicked at 340 - 250 = 90.
    const POINT centre{(view.rect.left + view.rect.right) / 2 - top.clientOrigin.x,
                       (view.rect.top + view.rect.bottom) / 2 - top.clientOrigin.y};
    std::string what = "clicked control " + std::to_string(click->id);
    if (!view.text.empty()) what += " (" + WideToUtf8(view.text) + ")";
    // The trailing " of" is what Fed looks for when it chooses the words before the title.
    return Fed(top, FeedClick(top.handle, centre), what + " of");
  }
  if (const auto* click = std::get_if<ClickPoint>(&event)) {
    std::size_t index = 0;
    POINT client{};
    const POINT point{static_cast<LONG>(click->x), static_cast<LONG>(click->y)};
    // A point outside the windows goes back to Play, which then looks for a row there.
    if (!WindowAtPoint(windows, static_cast<int>(host_.PanelWidth()), point, index, client)) return std::nullopt;
    const WindowView& top = windows[index];
    return Fed(top, FeedClick(top.handle, client),
               "clicked " + std::to_string(client.x) + ", " + std::to_string(client.y) + " of");
  }
  return std::nullopt;
}

// The caller has already delivered the input when this runs, and fed says whether that worked. A
// text ending in " of" gives: clicked 5, 9 of "Title"; any other gives: sent to "Title".
Outcome InputDispatch::Fed(const WindowView& window, bool fed, std::string what) {
  // Copied first: settling reads the windows afresh.
  const HWND handle = window.handle;
  const std::string title = WideToUtf8(window.text);
  if (!fed) return Refused("window", "the window \"" + title + "\" is gone");
  windows_.SettleWindows();
  Outcome outcome;
  outcome.command = "window";
  const char* joint = what.ends_with(" of") ? " \"" : " to \"";
  outcome.result = what + joint + title + "\"";
  // Must follow SettleWindows, because the window may close only while it handles the input.
  if (IsWindow(handle) == FALSE) outcome.result += ", which closed";
  return outcome;
}

// Goes straight to the command layer, so an open menu does not swallow a named command as it does
// a key. The argument counts only for Action, MenuEntry and State.
Outcome InputDispatch::Command(const RunCommand& command) {
  switch (command.name) {
    case CommandName::Open:
      return commands_.Open();
    case CommandName::Action:
      return commands_.Action(command.argument);
    case CommandName::Details:
      return commands_.Details();
    case CommandName::Remove:
      return commands_.Remove();
    case CommandName::Menu:
      return commands_.Menu();
    case CommandName::MenuEntry:
      return commands_.MenuEntry(static_cast<int>(command.argument));
    case CommandName::State:
      return commands_.State(command.argument);
    case CommandName::Options:
      return commands_.Options();
  }
  return Refused("command", "unknown command");
}

Outcome InputDispatch::Key(const KeyPress& key) {
  // Named keys give 0, which matches none of the character tests below.
  const char32_t c = key.name == KeyName::Character ? key.character : 0;
  // An open menu takes every key before the normal bindings: '3' chooses entry 3, and 'q' closes
  // the menu instead of quitting.
  if (commands_.OpenMenu() != nullptr) {
    if (c >= U'1' && c <= U'9') return commands_.MenuEntry(static_cast<int>(c - U'0'));
    return commands_.Close();
  }
  switch (key.name) {
    case KeyName::Up:
      return commands_.Move(-1);
    case KeyName::Down:
      return commands_.Move(1);
    case KeyName::Enter:
      return commands_.Open();
    case KeyName::Delete:
      return commands_.Remove();
    case KeyName::Escape:
      return commands_.Close();
    case KeyName::Tab:
      return Refused("key", "Tab has nothing to move between");
    case KeyName::Left:
    case KeyName::Right:
    case KeyName::Home:
    case KeyName::End:
    case KeyName::Backspace:
      // Describe begins with "key ", four characters that are cut off here: "key Shift+Home"
      // becomes "Shift+Home".
      return Refused("key", "no command for " + Describe(key).substr(4));
    case KeyName::Character:
      break;
  }
  switch (c) {
    case U'q':
      return QuitOutcome();
    case U'k':
      return commands_.Move(-1);
    case U'j':
      return commands_.Move(1);
    case U'1':
    case U'2':
    case U'3':
      return commands_.State(static_cast<long>(c - U'0'));
    case U'm':
      return commands_.Menu();
    case U'o':
      return commands_.Open();
    case U'a':
      return commands_.Action(kItemActionOpen);
    case U'n':
      return commands_.Action(kItemActionNotInteresting);
    case U'v':
      return commands_.Details();
    case U'd':
      return commands_.Remove();
    case U'p':
      return commands_.Options();
    default:
      break;
  }
  // Four bytes hold the longest UTF-8 sequence; the returned length bounds the string, as no
  // terminator is relied on.
  char utf8[4];
  return Refused("key", "no command for " + std::string(utf8, utf::EncodeUtf8(c, utf8)));
}

// Calls Key directly rather than Play, so if one character opens a window, the rest of the text
// still goes to the panels.
Outcome InputDispatch::Type(const TypedText& typed) {
  // One outcome for the whole text: every key's result in turn, and the last answer.
  Outcome all;
  all.command = "type";
  all.quiet = true;
  char32_t code = 0;
  // DecodeUtf16 moves pos past each character. With no menu open, "jqk" moves the selection and
  // quits, and the k is never played.
  for (std::size_t pos = 0; pos < typed.text.size() && !all.quit;) {
    utf::DecodeUtf16(typed.text, pos, code);
    Outcome one = Key({KeyName::Character, code});
    // One failed key makes the whole text fail, and one key that is not quiet makes the whole
    // outcome not quiet.
    all.ok = all.ok && one.ok;
    all.quit = one.quit;
    all.quiet = all.quiet && one.quiet;
    // Later keys without an HRESULT leave the last one in place.
    if (one.hresult) all.hresult = one.hresult;
    if (!all.result.empty()) all.result += "; ";
    all.result += one.command + ": " + one.result;
  }
  return all;
}

}  // namespace vantrel::sidebar
