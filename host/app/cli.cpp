/*
 * Turns the sidebar's arguments into an Options value, or into one error message, and holds the
 * help text. ParseCommandLine walks the arguments once from left to right, checking each value as
 * it is taken and stopping at the first mistake. Flags that name a command go through SetCommand,
 * which keeps two different commands from being mixed. Rules that join several flags wait until
 * the walk is over, because flags may come in any order. Nothing is carried out here; the caller
 * acts on the filled Options.
 */
#include "host/app/cli.h"

#include <charconv>
#include <cstring>

namespace vantrel::sidebar {

namespace {

constexpr int kMaxWidth = 4096;
// One year of 365 days, 31536000 seconds. The bound also turns away an infinite value, which
// strtod accepts as text.
constexpr double kMaxDuration = 86400.0 * 365;

// Command::Run stands for no command chosen yet, so the first command flag replaces it. Repeating
// the same flag is accepted, but --list followed by --add fails and leaves the command at List.
bool SetCommand(Options& options, Command command, const char* flag, std::string& error) {
  if (options.command != Command::Run && options.command != command) {
    error = std::string(flag) + " cannot be combined with another command";
    return false;
  }
  options.command = command;
  return true;
}

}  // namespace

// Written by hand apart from the parser, so a flag, limit or default changed elsewhere has to be
// changed here as well.
const char* UsageText() {
  return "Usage: sidebar [OPTION]...\n"
         "Shows the display plug-ins of the sidebar, one panel each, in the terminal.\n"
         "\n"
         "Commands:\n"
         "  --help                 show this text\n"
         "  --install              register the sidebar's classes (panel, item, registrar)\n"
         "  --uninstall            remove them again\n"
         "  --list                 list the registered display plug-ins and the instances\n"
         "  --add CLSID|PROGID     add an instance of a registered display plug-in, then run\n"
         "  --remove NAME          remove an instance and its settings\n"
         "\n"
         "Running:\n"
         "  --instance NAME        the name for --add; otherwise run only that instance\n"
         "  --set PROPERTY=VALUE   set a property of the instance's plug-in by name, and save\n"
         "  --state 1|2|3          display state: 1 expanded, 2 title only, 3 floating\n"
         "  --json                 print every panel update as one JSON line\n"
         "  --snapshot FILE        write a PNG of the panels (at each update and at exit)\n"
         "  --width PX             width of a panel row in pixels (default 200)\n"
         "  --duration S           run S seconds, then save and exit\n"
         "  --input FILE           play the events in FILE (- for standard input), one a line:\n"
         "                         key NAME, type TEXT, open, action N, details, remove, menu,\n"
         "                         menu entry N, state N, options, click X Y, click control ID,\n"
         "                         wait MS, quit; with --json each event also prints a line\n"
         "  --dialog MODULE ID     open dialog ID of the shared library MODULE's resources\n"
         "                         (OK and Cancel close it), then run as usual\n"
         "\n"
         "While a window (a dialog) is shown, keys, type and click go to it: key NAME is Up, Down,\n"
         "Left, Right, Home, End, Enter, Tab, Escape, Delete, Backspace, Space or one character,\n"
         "each but the character also as Shift+NAME; click control ID clicks the control's centre;\n"
         "click X Y is a point of the snapshot's picture, where the windows sit right of the\n"
         "panels. --json adds them to each panel line as \"windows\" while one is shown.\n"
         "\n"
         "Keys, from a terminal only: up/down or k/j move, Enter opens, a and n choose the row's\n"
         "actions, d removes, m shows the context menu (then its number toggles an entry), v asks\n"
         "for details, p the options, 1/2/3 switch the display state, Esc closes, q quits.\n"
         "The store is VANTREL_SIDEBAR_STORE, else $XDG_DATA_HOME/vantrel/sidebar.db.\n";
}

// On FALSE, error holds the message and options may already carry the values of earlier flags, so
// the caller should not use them. A repeated single-value flag overwrites the former value, while
// --set adds to the list.
bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Takes the next argument as it stands and moves i past it, so the loop does not read it as a
    // flag: "--instance --json" names the instance "--json". An empty argument counts as a value,
    // hence the separate empty checks below.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = flag + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (flag == "--help" || flag == "-h") {
      if (!SetCommand(options, Command::Help, "--help", error)) return false;
    } else if (flag == "--install") {
      if (!SetCommand(options, Command::Install, "--install", error)) return false;
    } else if (flag == "--uninstall") {
      if (!SetCommand(options, Command::Uninstall, "--uninstall", error)) return false;
    } else if (flag == "--list") {
      if (!SetCommand(options, Command::List, "--list", error)) return false;
    } else if (flag == "--add") {
      // The command is checked first, so a clash is reported before a missing value, and no value
      // is taken after a clash.
      if (!SetCommand(options, Command::Add, "--add", error) || !value(options.plugin)) return false;
    } else if (flag == "--remove") {
      if (!SetCommand(options, Command::Remove, "--remove", error) || !value(options.removeName)) return false;
    } else if (flag == "--instance") {
      if (!value(options.instance)) return false;
      if (options.instance.empty()) {
        error = "--instance needs a name";
        return false;
      }
    } else if (flag == "--set") {
      if (!value(text)) return false;
      // Splits at the first equals sign, so the value may hold more of them: "a=b=c" sets a to
      // "b=c". "a=" gives an empty value, and "=b" is refused for want of a name.
      const auto equals = text.find('=');
      if (equals == std::string::npos || equals == 0) {
        error = "--set needs PROPERTY=VALUE, not \"" + text + "\"";
        return false;
      }
      options.properties.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    } else if (flag == "--state") {
      if (!value(text)) return false;
      if (text != "1" && text != "2" && text != "3") {
        error = "--state must be 1, 2 or 3, not \"" + text + "\"";
        return false;
      }
      // The text is exactly one of three digits by now, so subtracting '0' gives the number: "2"
      // becomes 2.
      options.state = text[0] - '0';
    } else if (flag == "--json") {
      options.json = true;
    } else if (flag == "--input") {
      if (!value(options.input)) return false;
      if (options.input.empty()) {
        error = "--input needs a file name, or - for standard input";
        return false;
      }
    } else if (flag == "--dialog") {
      // Two arguments are used up here, the module and then the id, the latter kept in text for
      // parsing.
      if (!value(options.dialogModule) || !value(text)) return false;
      int id = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
      // from_chars stops at the first character it cannot use, so end must reach the end of the
      // text: "12x" parses 12 and is still refused. Empty text and a number too large for int show
      // up in ec, and 70000 fails the range.
      if (options.dialogModule.empty() || ec != std::errc() || end != text.data() + text.size() || id < 1 ||
          id > 0xFFFF) {
        error = "--dialog needs a module and a dialog id from 1 to 65535, not \"" + text + "\"";
        return false;
      }
      options.dialogId = id;
    } else if (flag == "--snapshot") {
      if (!value(options.snapshot)) return false;
    } else if (flag == "--width") {
      if (!value(text)) return false;
      int width = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), width);
      // Both ends are allowed, 16 and 4096. "200px" fails because the parse stops before the end
      // of the text.
      if (ec != std::errc() || end != text.data() + text.size() || width < 16 || width > kMaxWidth) {
        error = "--width must be a number of pixels from 16 to " + std::to_string(kMaxWidth) + ", not \"" + text + "\"";
        return false;
      }
      options.width = width;
    } else if (flag == "--duration") {
      if (!value(text)) return false;
      char* end = nullptr;
      const double seconds = std::strtod(text.c_str(), &end);
      // Empty text needs its own test, since strtod then stops at the start, which is also the
      // end. Writing !(seconds >= 0) refuses NaN as well as negatives; seconds < 0 would let NaN
      // through. "1e3" is accepted as 1000.
      if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0) || seconds > kMaxDuration) {
        error = "--duration must be a number of seconds, not \"" + text + "\"";
        return false;
      }
      options.duration = seconds;
    } else {
      // Bare words and joined forms such as "--width=300" end here too, since flags are compared
      // whole.
      error = "unknown option \"" + flag + "\" (see --help)";
      return false;
    }
  }
  // Tested after the loop so that "--set a=b --list" and "--list --set a=b" fail alike. Add passes
  // because it goes on to run the new instance.
  if (!options.properties.empty() &&
      (options.command == Command::Install || options.command == Command::Uninstall ||
       options.command == Command::List || options.command == Command::Remove)) {
    error = "--set applies to a running instance, not to this command";
    return false;
  }
  // An empty file name was refused above, so a non-empty input means that --input was given.
  if (!options.input.empty() &&
      (options.command == Command::Install || options.command == Command::Uninstall ||
       options.command == Command::List || options.command == Command::Remove)) {
    error = "--input plays into a running sidebar, not into this command";
    return false;
  }
  return true;
}

}  // namespace vantrel::sidebar
