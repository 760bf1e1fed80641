// The command line of build/bin/quotesite.
#pragma once

#include <string>
#include <vector>

#include "quotesite/server.h"

namespace quotesite {

struct CommandLine {
  ServerOptions server;
  bool print_port = false;
  bool help = false;
  std::string error;  // non-empty: the arguments were not understood
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);  // without the program name
std::string UsageText();

}  // namespace quotesite
