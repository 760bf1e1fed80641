/*
 * Parses one script line by cutting it into words at the blanks and matching the first, the verb,
 * against each form in turn. A branch either sets the event and returns true or sets a one-line
 * error and returns false, while blank lines and comments return true with the event empty. Number
 * and Key check the arguments, and the text after "type" comes from the raw line, not the words,
 * so its blanks survive. Verbs must match in case, but the names of keys need not.
 */
#include "host/app/input_script.h"

#include <charconv>
#include <vector>

#include "platform/base/utf8.h"
#include "platform/base/wstring.h"

namespace vantrel::sidebar {

namespace {

constexpr std::string_view kBlanks = " \t";

// The words are views into text, so they are valid only as long as the line itself.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while ((pos = text.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
    // For the last word the search returns npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find_first_of(kBlanks, pos), text.size());
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A whole number from min to max, decimal or with hex allowed "0x..."; error names `what`.
bool Number(std::string_view text, long min, long max, bool hex, const char* what, long& value, std::string& error) {
  int base = 10;
  std::string_view digits = text;
  // A bare "0x" is too short to count as hex; it is read as decimal and fails at the x.
  if (hex && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  long parsed = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, base);
  // Comparing end rejects trailing characters, as in "12px", and a number too large for long
  // arrives as an error in ec. On failure value is left as it was.
  if (ec != std::errc() || end != digits.data() + digits.size() || parsed < min || parsed > max) {
    error = std::string(what) + " must be a number from " + std::to_string(min) + " to " + std::to_string(max) +
            ", not \"" + std::string(text) + "\"";
    return false;
  }
  value = parsed;
  return true;
}

// Tries the named keys first, then Space, then a single character, so "Up" is the arrow key and
// "u" a character.
bool Key(std::string_view name, KeyPress& key, std::string& error) {
  static constexpr std::pair<std::string_view, KeyName> kNames[] = {
      {"Up", KeyName::Up},         {"Down", KeyName::Down},     {"Enter", KeyName::Enter},
      {"Tab", KeyName::Tab},       {"Escape", KeyName::Escape}, {"Delete", KeyName::Delete},
      {"Left", KeyName::Left},     {"Right", KeyName::Right},   {"Home", KeyName::Home},
      {"End", KeyName::End},       {"Backspace", KeyName::Backspace},
  };
  const std::string_view whole = name;
  constexpr std::string_view kShift = "Shift+";
  // The name must be longer than the prefix, so "Shift+" alone is not taken as a modifier and ends
  // as an unknown key.
  const bool shift = name.size() > kShift.size() && EqualsAsciiIgnoreCase(name.substr(0, kShift.size()), kShift);
  if (shift) name.remove_prefix(kShift.size());
  for (const auto& [text, value] : kNames) {
    if (EqualsAsciiIgnoreCase(name, text)) {
      key = {value, 0, shift};
      return true;
    }
  }
  if (EqualsAsciiIgnoreCase(name, "Space")) {
    key = {KeyName::Character, U' ', shift};
    return true;
  }
  std::size_t pos = 0;
  char32_t code = 0;
  // Decoding must use up the whole name, which lets "é" through but not "ab". With Shift a
  // character is refused; a capital is written as itself, "A".
  if (!shift && utf::DecodeUtf8(name, pos, code) && pos == name.size()) {
    key = {KeyName::Character, code};
    return true;
  }
  error = "unknown key \"" + std::string(whole) +
          "\" (Up, Down, Left, Right, Home, End, Enter, Tab, Escape, Delete, Backspace, Space or one character, "
          "each but the character also with Shift+)";
  return false;
}

}  // namespace

bool ParseInputLine(std::string_view line, std::optional<InputEvent>& event, std::string& error) {
  // Cleared first, because true with an empty event is how the caller recognises a line to skip.
  event.reset();
  // Lines ending in CR LF would otherwise carry the CR into the last word or the typed text.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> words = Words(line);
  if (words.empty() || words[0].starts_with('#')) return true;
  // Tested after the comment check, so an overlong comment is still skipped without an error.
  if (line.size() > kMaxInputLineBytes) {
    error = "the line is longer than " + std::to_string(kMaxInputLineBytes) + " bytes";
    return false;
  }
  const std::string_view verb = words[0];
  const std::size_t arguments = words.size() - 1;
  // Checks how many words follow the verb. Callers test it before they read words[1], which need
  // not exist otherwise.
  const auto wants = [&](std::size_t count, const char* usage) {
    if (arguments == count) return true;
    error = count == 0 ? std::string(verb) + " takes nothing after it" : "write \"" + std::string(usage) + "\"";
    return false;
  };
  long a = 0;
  long b = 0;
  if (verb == "type") {
    // The text is the rest of the line after the one blank that follows the word, as it is.
    const std::size_t start = line.find(verb) + verb.size() + 1;
    // Counting words also refuses "type" followed by nothing but blanks.
    if (arguments == 0 || start > line.size()) {
      error = "type needs the text to type";
      return false;
    }
    // For "type  hi" with two blanks, start is 0 + 4 + 1 = 5 and the text is " hi", the second
    // blank included.
    const std::string_view text = line.substr(start);
    char32_t code = 0;
    // The whole text is checked before the conversion, so one bad byte rejects the line rather
    // than typing part of it.
    for (std::size_t pos = 0; pos < text.size();) {
      if (!utf::DecodeUtf8(text, pos, code)) {
        error = "the text to type is not UTF-8";
        return false;
      }
    }
    event = TypedText{Utf8ToWide(text)};
    return true;
  }
  if (verb == "key") {
    if (!wants(1, "key NAME")) return false;
    KeyPress key;
    if (!Key(words[1], key, error)) return false;
    event = key;
    return true;
  }
  // A bare "menu" passes this branch and is matched in kPlain below.
  if (verb == "menu" && arguments > 0) {
    if (arguments != 2 || words[1] != "entry") {
      error = "menu takes nothing after it, or is \"menu entry N\"";
      return false;
    }
    if (!Number(words[2], 1, 999, false, "the menu entry", a, error)) return false;
    event = RunCommand{CommandName::MenuEntry, a};
    return true;
  }
  if (verb == "click") {
    if (arguments == 2 && words[1] == "control") {
      if (!Number(words[2], 1, 0xFFFF, false, "the control id", a, error)) return false;
      event = ClickControl{static_cast<int>(a)};
      return true;
    }
    if (arguments != 2) {
      error = "click is written \"click X Y\" or \"click control ID\"";
      return false;
    }
    // x is checked before y, so when both are wrong the error names x.
    if (!Number(words[1], 0, 100000, false, "x", a, error) || !Number(words[2], 0, 100000, false, "y", b, error))
      return false;
    event = ClickPoint{a, b};
    return true;
  }
  if (verb == "action") {
    // The one number that may also be hex: "0x2" and "2" give the same action.
    if (!wants(1, "action N") || !Number(words[1], 1, 0x7FFFFFFF, true, "the action", a, error)) return false;
    event = RunCommand{CommandName::Action, a};
    return true;
  }
  if (verb == "state") {
    if (!wants(1, "state N") || !Number(words[1], 1, 3, false, "the display state", a, error)) return false;
    event = RunCommand{CommandName::State, a};
    return true;
  }
  if (verb == "wait") {
    if (!wants(1, "wait MS") || !Number(words[1], 0, kMaxWaitMilliseconds, false, "the wait", a, error)) return false;
    // The limit is 24 * 60 * 60 * 1000 = 86400000, which fits in unsigned.
    event = Wait{static_cast<unsigned>(a)};
    return true;
  }
  static constexpr std::pair<std::string_view, CommandName> kPlain[] = {
      {"open", CommandName::Open},     {"details", CommandName::Details}, {"remove", CommandName::Remove},
      {"menu", CommandName::Menu},     {"options", CommandName::Options},
  };
  for (const auto& [name, command] : kPlain) {
    if (verb != name) continue;
    // The names are string literals, so data() ends in a null and can be passed as a C string.
    if (!wants(0, name.data())) return false;
    event = RunCommand{command, 0};
    return true;
  }
  if (verb == "quit") {
    if (!wants(0, "quit")) return false;
    event = Quit{};
    return true;
  }
  error = "unknown event \"" + std::string(verb) + "\"";
  return false;
}

}  // namespace vantrel::sidebar
