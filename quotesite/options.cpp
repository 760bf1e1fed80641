/*
 * Turns the argument list into a CommandLine and builds the usage text. Parsing goes left to right
 * and stops at the first error, so options before the error are already applied and the caller
 * must look at `error` before using the rest. Three small lambdas share the current name, inline
 * value and index: one fetches a value, one sets a switch, and one parses a bounded number.
 */
#include "quotesite/options.h"

#include <charconv>
#include <optional>

#include "quotesite/clock.h"
#include "quotesite/fault_modes.h"

namespace quotesite {

namespace {

// The whole text must be one number: from_chars stops at the first foreign character, so "80x"
// fails the end test. Empty text, a leading space or "+", and overflow are refused too, as is "-1"
// for an unsigned type.
template <typename T>
std::optional<T> ParseNumber(const std::string& text, T min, T max) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    // "--port=80" becomes the name "--port" and the inline value "80". "--port=" gives an empty
    // value, which still counts as given. Short options are not split, so "-q=1" ends as an
    // unknown argument.
    if (std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name.resize(eq);
    }
    // Without an inline value this takes the next argument and moves `i` past it, so the loop does
    // not read that value as an option.
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 < args.size()) return args[++i];
      cl.error = name + " needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& target) {
      if (inline_value) {
        cl.error = name + " takes no value";
      } else {
        target = true;
      }
    };
    auto number = [&](auto& target, auto min, auto max) {
      std::optional<std::string> text = value();
      if (!text) return;
      // `target` is a reference, so its type is decayed to get the plain number type that
      // ParseNumber returns.
      auto parsed = ParseNumber<std::decay_t<decltype(target)>>(*text, min, max);
      if (!parsed) {
        cl.error = name + ": not a number in " + std::to_string(min) + ".." + std::to_string(max) + ": " + *text;
        return;
      }
      // Reached only after a successful parse; a refused number leaves the default in place.
      target = *parsed;
    };
    if (name == "--help" || name == "-h") {
      flag(cl.help);
    } else if (name == "--print-port") {
      flag(cl.print_port);
    } else if (name == "--quiet" || name == "-q") {
      flag(cl.server.quiet);
    } else if (name == "--port") {
      number(cl.server.port, 0, 65535);
    } else if (name == "--seed") {
      number(cl.server.seed, std::uint64_t{0}, UINT64_MAX);
    } else if (name == "--threads") {
      number(cl.server.threads, 1, 1024);
    } else if (name == "--trickle-ms") {
      number(cl.server.trickle_ms, 0, 60000);
    } else if (name == "--bind") {
      if (std::optional<std::string> text = value()) {
        if (text->empty()) cl.error = "--bind needs an address";
        cl.server.bind_address = *text;
      }
    } else if (name == "--at") {
      if (std::optional<std::string> text = value()) {
        cl.server.frozen_at = ParseIsoTime(*text);
        if (!cl.server.frozen_at) cl.error = "--at: not an ISO 8601 time (e.g. 2026-03-02T15:30:00Z): " + *text;
      }
    } else {
      cl.error = "unknown argument: " + args[i];
    }
  }
  return cl;
}

std::string UsageText() {
  std::string text =
      "usage: quotesite [options]\n"
      "Serves simulated quote pages over HTTP/1.1 for testing the quote fetcher.\n"
      "\n"
      "  --port N        port to listen on (default 8080; 0 picks a free one)\n"
      "  --bind ADDR     address to listen on (default 127.0.0.1)\n"
      "  --print-port    print the port as the first line of standard output, then serve\n"
      "  --seed N        seed of the market's random walk (default 1)\n"
      "  --at TIME       freeze the simulated clock at an ISO 8601 time, e.g. 2026-03-02T15:30:00Z\n"
      "  --threads N     worker threads; each stalled request holds one (default 64)\n"
      "  --trickle-ms N  pause between the bytes of a TRICKLE page (default 5)\n"
      "  --quiet         no request log on standard error\n"
      "  --help          this text\n"
      "\n"
      "Pages: /  /apps/quote?ticker=SYM  /apps/cbuilder?ticker1=SYM  /apps/news?pid=conews&tkr=SYM  /_stats\n"
      "\n"
      "Faulty symbols: a ticker starting with one of these prefixes (any market, e.g. TRUNC1:US)\n"
      "gets its quote page with a fault:\n";
  for (const FaultInfo& info : FaultTable()) {
    std::string prefix(info.prefix);
    // Pads the prefix to 11 columns so the descriptions line up: a 6-letter prefix gets 5 spaces.
    // A prefix longer than 11 would be cut, and one of exactly 11 would touch its description.
    prefix.resize(11, ' ');
    text += "  " + prefix + std::string(info.behaviour) + "\n";
  }
  text += "\nStops on SIGINT or SIGTERM.\n";
  return text;
}

}  // namespace quotesite
