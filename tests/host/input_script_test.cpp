// The lines of an --input script: each event the README lists, and the lines that are not.
#include <gtest/gtest.h>

#include "host/app/input_script.h"

namespace vantrel::sidebar {
namespace {

// Takes each line through parsing, description and parsing again, which shows that `described` is
// the normal form. Key names ignore case, 0x3 reads as 3, and a tab separates words as a blank
// does. Blanks before the event and a final carriage return are dropped, but the blank ending
// "type jd m " is text and stays.
TEST(InputScript, EachEventParsesAndIsDescribedAsItIsWritten) {
  // A character key is one code point, not one byte: the two bytes C3 A9 are the single character
  // E9. A lone + is a character too, not half of a Shift+ prefix.
  const struct {
    std::string line;
    InputEvent event;
    std::string described;
  } cases[] = {
      {"key Down", KeyPress{KeyName::Down, 0}, "key Down"},
      {"key escape", KeyPress{KeyName::Escape, 0}, "key Escape"},
      {"key Tab", KeyPress{KeyName::Tab, 0}, "key Tab"},
      {"key q", KeyPress{KeyName::Character, U'q'}, "key q"},
      {"key Space", KeyPress{KeyName::Character, U' '}, "key Space"},
      {"key shift+tab", KeyPress{KeyName::Tab, 0, true}, "key Shift+Tab"},
      {"key Shift+Space", KeyPress{KeyName::Character, U' ', true}, "key Shift+Space"},
      {"key Backspace", KeyPress{KeyName::Backspace, 0}, "key Backspace"},
      {"key Shift+End", KeyPress{KeyName::End, 0, true}, "key Shift+End"},
      {"key Left", KeyPress{KeyName::Left, 0}, "key Left"},
      {"key +", KeyPress{KeyName::Character, U'+'}, "key +"},
      {"key \xC3\xA9", KeyPress{KeyName::Character, 0xE9}, "key \xC3\xA9"},
      {"  type jd m ", TypedText{u"jd m "}, "type jd m "},
      {"open", RunCommand{CommandName::Open, 0}, "open"},
      {"action 0x3", RunCommand{CommandName::Action, 3}, "action 3"},
      {"action\t2", RunCommand{CommandName::Action, 2}, "action 2"},
      {"details", RunCommand{CommandName::Details, 0}, "details"},
      {"remove", RunCommand{CommandName::Remove, 0}, "remove"},
      {"menu", RunCommand{CommandName::Menu, 0}, "menu"},
      {"menu entry 2", RunCommand{CommandName::MenuEntry, 2}, "menu entry 2"},
      {"state 3", RunCommand{CommandName::State, 3}, "state 3"},
      {"options", RunCommand{CommandName::Options, 0}, "options"},
      {"click 10 40", ClickPoint{10, 40}, "click 10 40"},
      {"click control 1001", ClickControl{1001}, "click control 1001"},
      {"click 300 12", ClickPoint{300, 12}, "click 300 12"},
      {"wait 250", Wait{250}, "wait 250"},
      {"quit\r", Quit{}, "quit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<InputEvent> event;
    std::string error;
    ASSERT_TRUE(ParseInputLine(c.line, event, error)) << error;
    // ParseInputLine also returns true for a line without an event, so this must hold before
    // *event is read.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(*event, c.event);
    EXPECT_EQ(Describe(*event), c.described);
    // What a JSON line names reads back as the same event.
    std::optional<InputEvent> again;
    ASSERT_TRUE(ParseInputLine(c.described, again, error)) << error;
    EXPECT_EQ(again, event);
  }
}

// Such a line succeeds with an empty event, so a script's reader can tell it from an error, which
// returns false.
TEST(InputScript, BlankLinesAndCommentsAreNoEvents) {
  for (const std::string line : {"", "   ", "\t", "# open the first row", "   #quit"}) {
    // Starts with an event in it, so the test fails if the parser leaves the old one standing.
    std::optional<InputEvent> event = Quit{};
    std::string error;
    EXPECT_TRUE(ParseInputLine(line, event, error)) << line;
    EXPECT_FALSE(event.has_value()) << line;
  }
}

TEST(InputScript, ALineThatIsNoEventSaysWhatIsWrong) {
  // `error` is a piece of the message. Some limits are tried one step outside: 4 for a state of 1
  // to 3, 86400001 for a wait of up to 86400000. Event names, unlike key names, heed case, so
  // "Open" is unknown; Shift goes with a named key but not with a letter. In the last line the
  // five bytes of "type " come on top of a text that fills the limit alone.
  const struct {
    std::string line;
    const char* error;
  } cases[] = {
      {"jump", "unknown event \"jump\""},
      {"Open", "unknown event \"Open\""},
      {"key", "write \"key NAME\""},
      {"key Hyper", "unknown key \"Hyper\""},
      {"key ab", "unknown key \"ab\""},
      {"key Shift+", "unknown key \"Shift+\""},
      {"key Shift+a", "unknown key \"Shift+a\""},
      {"open now", "open takes nothing after it"},
      {"quit 0", "quit takes nothing after it"},
      {"action", "write \"action N\""},
      {"action two", "the action must be a number from 1 to 2147483647, not \"two\""},
      {"action 0", "the action must be a number"},
      {"state 4", "the display state must be a number from 1 to 3, not \"4\""},
      {"menu 1", "menu takes nothing after it, or is \"menu entry N\""},
      {"menu entry 0", "the menu entry must be a number from 1 to 999"},
      {"menu entry", "menu takes nothing after it"},
      {"click 10", "click is written \"click X Y\""},
      {"click -1 5", "x must be a number"},
      {"click control x", "the control id must be a number"},
      {"wait", "write \"wait MS\""},
      {"wait 1.5", "the wait must be a number"},
      {"wait 86400001", "the wait must be a number from 0 to 86400000"},
      {"type", "type needs the text to type"},
      {"type \xFF\xFE", "the text to type is not UTF-8"},
      {"type " + std::string(kMaxInputLineBytes, 'j'), "longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    // Cuts the over-long line short in a failure's trace.
    SCOPED_TRACE(c.line.substr(0, 40));
    std::optional<InputEvent> event;
    std::string error;
    EXPECT_FALSE(ParseInputLine(c.line, event, error));
    EXPECT_FALSE(event.has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vantrel::sidebar
