// The sidebar's command line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::sidebar {

enum class Command { Run, Help, Install, Uninstall, List, Add, Remove };

struct Options {
  Command command = Command::Run;
  std::string plugin;          // --add: a CLSID or a ProgID
  std::string removeName;      // --remove
  std::string instance;        // --instance: the name for --add, else the one instance to run
  std::vector<std::pair<std::string, std::string>> properties;  // --set, in order
  long state = 1;              // --state
  bool json = false;
  std::string snapshot;        // --snapshot FILE
  int width = 200;             // --width, pixels of a snapshot row and of the drawn texts' rows
  std::optional<double> duration;  // --duration seconds
  std::string input;           // --input FILE, "-" for standard input: events to play
  std::string dialogModule;    // --dialog MODULE ID: a dialog of the module's resources to open
  int dialogId = 0;
};

// Fills options from argv; false with error set to one line for a malformed command line.
bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& error);

// The text of --help.
const char* UsageText();

}  // namespace vantrel::sidebar
