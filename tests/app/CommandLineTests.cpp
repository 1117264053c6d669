#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using app::ParseCommandLine;

TEST(CommandLine, ParsesValuesInBothForms) {
  auto r = ParseCommandLine({"--headless", "--scene", "Arena", "--seconds=2.5", "--seed", "42", "--fps", "30"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.scene, "Arena");
  EXPECT_DOUBLE_EQ(r.options.seconds, 2.5);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.fps, 30);
}

TEST(CommandLine, RejectsBadInputWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--seconds"}, "--seconds needs a value T"},
      {{"--seconds", "abc"}, "--seconds: expected a positive number, got 'abc'"},
      {{"--seconds", "-1"}, "--seconds: expected a positive number, got '-1'"},
      {{"--seconds", "inf"}, "--seconds: expected a positive number, got 'inf'"},
      {{"--fps", "0"}, "--fps: expected a whole number 1-1000, got '0'"},
      {{"--fps", "60x"}, "--fps: expected a whole number 1-1000, got '60x'"},
      {{"--seed", "-3"}, "--seed: expected a whole number >= 0, got '-3'"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--log-level", "loud"}, "--log-level: expected debug, info, warning or error, got 'loud'"},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "args[0]=" << c.args[0] << " error=" << r.error;
  }
}

TEST(CommandLine, HelpListsEveryFlag) {
  std::string help = app::HelpText();
  for (const char* flag : {"--help", "--headless", "--demo", "--validate", "--scene", "--seconds", "--frames",
                           "--seed", "--fps", "--data", "--prefs", "--log-level"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
