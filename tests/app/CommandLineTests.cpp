/*
 * Feeds argument lists straight to ParseCommandLine, without starting the program, and checks the
 * result's error text or its parsed options. Good input must give the expected values, and where
 * several are read from one result, its error is checked first. Bad input runs through tables
 * whose rows pair arguments with a piece of the message they must produce. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using app::ParseCommandLine;

// Only --seconds is written with an equals sign here; the other values follow as separate
// arguments, which shows that both forms mix in one call.
TEST(CommandLine, ParsesValuesInBothForms) {
  auto r = ParseCommandLine({"--headless", "--scene", "Arena", "--seconds=2.5", "--seed", "42", "--fps", "30"});
  // A parse error ends the test here, since the option values below would then say nothing useful.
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
    // Searched for anywhere in the error, so a row may hold just part of the full text.
    std::string message;
  };
  // Each row breaks one rule. "60x" starts with a number but must be read whole, and 1000001 lies
  // one past the highest index. 1e300 is a positive number, so it gets past that check and needs
  // the separate upper limit. The 5000-character argument must come back cut to 60 characters and
  // dots, which keeps the message short.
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
      // A huge time would overflow the frame count and turn the limit off.
      {{"--seconds", "1e300"}, "--seconds: expected at most 10000000 (about 115 days), got '1e300'"},
      {{"--levels", "99999999999"}, "--levels: expected a whole number 1-1000000"},
      {{"--level", "-1"}, "--level: expected an index 0-1000000 or a level's scene name, got '-1'"},
      {{"--level", "1000001"}, "--level: expected an index 0-1000000 or a level's scene name"},
      {{"--level", "Level01;rm"}, "--level: expected an index 0-1000000 or a level's scene name"},
      // A value left out is not taken from the next option.
      {{"--prefs", "--autoplay"}, "--prefs needs a value DIR, got the option '--autoplay'"},
      {{"--analytics-url", "http://"}, "--analytics-url: expected an http:// or https:// address"},
      {{"--analytics-url", "http://host:99999/x"}, "--analytics-url: expected an http:// or https:// address"},
      {{"--analytics-url", "http://ho st/x"}, "--analytics-url: expected an http:// or https:// address"},
      {{std::string(5000, 'x')}, "unexpected argument '" + std::string(60, 'x') + "...' (see --help)"},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    // An unmet expectation does not stop the loop, so one run shows all failing rows. The output
    // names a row by args[0], so a row needs at least one argument.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "args[0]=" << c.args[0] << " error=" << r.error;
  }
}

// The level stays text in either form: "12" comes back as "12". A name may hold a slash or a
// space, while the semicolon in the table above is refused.
TEST(CommandLine, TakesALevelByIndexOrByName) {
  for (const char* level : {"0", "12", "Level05", "bosses/Boss 01"})
    EXPECT_EQ(ParseCommandLine({"--level", level}).options.level, level) << level;
}

TEST(CommandLine, AcceptsCollectorAddresses) {
  // Port and path are both optional, and port 1 is accepted as the low end; 99999 in the table
  // above is past the highest port, 65535.
  for (const char* url : {"http://localhost:8080/events", "https://collect.example.com", "http://10.0.0.2:1/a/b"}) {
    auto r = ParseCommandLine({"--analytics-url", url});
    EXPECT_EQ(r.error, "") << url;
    EXPECT_EQ(r.options.analyticsUrl, url);
  }
}

TEST(CommandLine, HelpListsEveryFlag) {
  std::string help = app::HelpText();
  // The list is kept by hand, so a new flag is checked only once it is added here.
  for (const char* flag : {"--help", "--headless", "--demo", "--validate", "--scene", "--seconds", "--frames",
                           "--seed", "--fps", "--data", "--prefs", "--log-level", "--window", "--screenshot",
                           "--stats", "--level", "--levels"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, WindowFlags) {
  auto r = ParseCommandLine({"--window", "1080x1350", "--screenshot", "shot.png", "--frames", "40", "--stats"});
  ASSERT_EQ(r.error, "");
  // Window options alone must not switch the run to headless.
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.windowWidth, 1080);
  EXPECT_EQ(r.options.windowHeight, 1350);
  EXPECT_EQ(r.options.screenshot, "shot.png");
  EXPECT_EQ(r.options.frames, 40);
  EXPECT_TRUE(r.options.stats);

  // No arguments at all is valid input and leaves the defaults in place.
  auto defaults = ParseCommandLine({});
  EXPECT_EQ(defaults.options.windowWidth, 540);
  EXPECT_EQ(defaults.options.windowHeight, 960);
  EXPECT_EQ(defaults.options.screenshot, "");
  // A capital X also separates width from height, and the size may follow an equals sign.
  EXPECT_EQ(ParseCommandLine({"--window=720X1280"}).options.windowHeight, 1280);
}

TEST(CommandLine, RejectsBadWindowAndScreenshotUse) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Ends at the opening quote; each row adds the rejected size and the closing quote.
  const std::string badSize = "--window: expected a size WxH such as 540x960 (1-16384 each), got '";
  // Sizes fail on a missing side, a third side, a sign, or a side outside 1-16384, such as 0 or
  // 20000. The --screenshot conflicts come once with the other flag after it and once before it,
  // so the check must not depend on the order of arguments.
  const Case cases[] = {
      {{"--window", "540"}, badSize + "540'"},
      {{"--window", "0x960"}, badSize + "0x960'"},
      {{"--window", "540x"}, badSize + "540x'"},
      {{"--window", "x960"}, badSize + "x960'"},
      {{"--window", "-540x960"}, badSize + "-540x960'"},
      {{"--window", "540x960x2"}, badSize + "540x960x2'"},
      {{"--window", "20000x960"}, badSize + "20000x960'"},
      {{"--screenshot", "a.png", "--headless"}, "--screenshot needs a window"},
      {{"--demo", "--screenshot", "a.png"}, "--screenshot needs a window"},
      {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot: --frames must be at least 1"},
      {{"--screenshot"}, "--screenshot needs a value FILE"},
      {{"--stats=1"}, "--stats takes no value"},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "args[0]=" << c.args[0] << " error=" << r.error;
  }
}

}  // namespace
