/*
 * Feeds argument lists to ParseCommandLine and checks the resulting settings. An empty error
 * string means success, and bad input is reported through that string, so each test looks at it or
 * at the parsed fields.
 */
#include "quotesite/options.h"

#include <gtest/gtest.h>

#include "quotesite/fault_modes.h"

namespace quotesite {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
  // Values are accepted both as a separate argument and after an equals sign; the list mixes the
  // two forms.
  CommandLine cl = ParseCommandLine({"--port", "0", "--print-port", "--bind=127.0.0.2", "--seed", "42", "--at",
                                     "2026-03-02T15:30:00Z", "--quiet", "--threads", "8", "--trickle-ms=1"});
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.server.port, 0);
  EXPECT_TRUE(cl.print_port);
  EXPECT_EQ(cl.server.bind_address, "127.0.0.2");
  EXPECT_EQ(cl.server.seed, 42u);
  // 1772465400 is 2026-03-02T15:30:00Z in seconds since the Unix epoch.
  EXPECT_EQ(cl.server.frozen_at, 1772465400);
  EXPECT_TRUE(cl.server.quiet);
  EXPECT_EQ(cl.server.threads, 8);
  EXPECT_EQ(cl.server.trickle_ms, 1);
  EXPECT_FALSE(cl.help);
}

TEST(CommandLineTest, DefaultsServeLoopbackWithARunningClock) {
  CommandLine cl = ParseCommandLine({});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.server.bind_address, "127.0.0.1");
  EXPECT_FALSE(cl.server.frozen_at.has_value());
  EXPECT_FALSE(cl.server.quiet);
}

TEST(CommandLineTest, RejectsWhatItDoesNotUnderstand) {
  // 65536 is one above the highest port, and "80x" checks that trailing characters are refused.
  const std::vector<std::vector<std::string>> bad = {
      {"--port"},           {"--port", "65536"}, {"--port", "-1"},       {"--port", "80x"},
      {"--seed", "x"},      {"--at", "yesterday"}, {"--threads", "0"},   {"--print-port=yes"},
      {"--frobnicate"},     {"extra"},           {"--bind", ""},
  };
  for (const auto& args : bad) {
    EXPECT_NE(ParseCommandLine(args).error, "") << ::testing::PrintToString(args);
  }
}

TEST(CommandLineTest, HelpNamesTheFaultPrefixes) {
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  const std::string usage = UsageText();
  // Walking the table makes a newly added fault fail here until the help mentions its prefix.
  for (const FaultInfo& info : FaultTable()) {
    EXPECT_NE(usage.find(info.prefix), std::string::npos) << info.prefix;
  }
}

}  // namespace
}  // namespace quotesite
