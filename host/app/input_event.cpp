/*
 * Spells an event back as text for results and reports. std::visit picks the Describer overload
 * for the event's type, and keys and commands go on to helpers of their own. InputDispatch cuts
 * the leading "key " off this text for its messages, so that prefix must keep its length.
 */
#include "host/app/input_event.h"

#include "platform/base/utf8.h"
#include "platform/base/wstring.h"

namespace vantrel::sidebar {

namespace {

std::string BareKeyText(const KeyPress& key) {
  switch (key.name) {
    case KeyName::Up:
      return "Up";
    case KeyName::Down:
      return "Down";
    case KeyName::Enter:
      return "Enter";
    case KeyName::Tab:
      return "Tab";
    case KeyName::Escape:
      return "Escape";
    case KeyName::Delete:
      return "Delete";
    case KeyName::Left:
      return "Left";
    case KeyName::Right:
      return "Right";
    case KeyName::Home:
      return "Home";
    case KeyName::End:
      return "End";
    case KeyName::Backspace:
      return "Backspace";
    case KeyName::Character:
      break;
  }
  // Spelled by name because the script parser splits at blanks, and a bare blank after "key" would
  // be no argument at all.
  if (key.character == U' ') return "Space";
  char utf8[4];
  return std::string(utf8, utf::EncodeUtf8(key.character, utf8));
}

// Shift goes in front of the name, the order in which the script parser looks for it: "Shift+Tab".
std::string KeyText(const KeyPress& key) { return (key.shift ? "Shift+" : "") + BareKeyText(key); }

std::string CommandText(const RunCommand& command) {
  const std::string argument = std::to_string(command.argument);
  switch (command.name) {
    case CommandName::Open:
      return "open";
    case CommandName::Action:
      return "action " + argument;
    case CommandName::Details:
      return "details";
    case CommandName::Remove:
      return "remove";
    case CommandName::Menu:
      return "menu";
    case CommandName::MenuEntry:
      return "menu entry " + argument;
    case CommandName::State:
      return "state " + argument;
    case CommandName::Options:
      return "options";
  }
  // Reached only by a value outside the enumeration, since each of its names returns above.
  return {};
}

// Needs an overload for every alternative of InputEvent; a new alternative without one stops
// std::visit from compiling.
struct Describer {
  std::string operator()(const KeyPress& key) const { return "key " + KeyText(key); }
  std::string operator()(const TypedText& typed) const { return "type " + WideToUtf8(typed.text); }
  std::string operator()(const RunCommand& command) const { return CommandText(command); }
  std::string operator()(const ClickPoint& click) const {
    return "click " + std::to_string(click.x) + " " + std::to_string(click.y);
  }
  std::string operator()(const ClickControl& click) const { return "click control " + std::to_string(click.id); }
  std::string operator()(const Wait& wait) const { return "wait " + std::to_string(wait.milliseconds); }
  std::string operator()(const Quit&) const { return "quit"; }
};

}  // namespace

std::string Describe(const InputEvent& event) { return std::visit(Describer{}, event); }

}  // namespace vantrel::sidebar
