// One input event, whichever way it comes: a key in the terminal, a line of an --input script,
// a front end's mouse or keyboard. The runner plays each through the command layer.
#pragma once

#include <string>
#include <variant>

namespace vantrel::sidebar {

// Left, Right, Home, End and Backspace only mean something to a window's controls.
enum class KeyName { Up, Down, Enter, Tab, Escape, Delete, Left, Right, Home, End, Backspace, Character };

struct KeyPress {
  KeyName name = KeyName::Character;
  char32_t character = 0;  // for KeyName::Character
  bool shift = false;      // held down with Shift ("key Shift+Tab")
  bool operator==(const KeyPress&) const = default;
};

// Text typed: each character is its key, in order.
struct TypedText {
  std::u16string text;
  bool operator==(const TypedText&) const = default;
};

enum class CommandName { Open, Action, Details, Remove, Menu, MenuEntry, State, Options };

struct RunCommand {
  CommandName name = CommandName::Open;
  long argument = 0;  // the action's bits, the menu entry's number, the display state
  bool operator==(const RunCommand&) const = default;
};

// A click at a point of the sidebar's picture, in pixels from its top left corner: on a panel's
// row, or on a window shown right of the panels (window_view.h, WindowPlaces).
struct ClickPoint {
  long x = 0;
  long y = 0;
  bool operator==(const ClickPoint&) const = default;
};

// A click on a control of the dialog that is open.
struct ClickControl {
  int id = 0;
  bool operator==(const ClickControl&) const = default;
};

struct Wait {
  unsigned milliseconds = 0;
  bool operator==(const Wait&) const = default;
};

struct Quit {
  bool operator==(const Quit&) const = default;
};

using InputEvent = std::variant<KeyPress, TypedText, RunCommand, ClickPoint, ClickControl, Wait, Quit>;

// The event as an --input line spells it ("key Down", "menu entry 1", "click 10 30").
std::string Describe(const InputEvent& event);

}  // namespace vantrel::sidebar
