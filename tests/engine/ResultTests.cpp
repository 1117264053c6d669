// The loaders' result type: what a user reads of an error, and a list that keeps every problem.
#include <gtest/gtest.h>

#include "engine/core/Result.h"

namespace {

using engine::LoadError;
using engine::LoadErrors;
using engine::Result;

// Checks how a LoadError turns into text, how LoadErrors collects and joins several of them, and
// how Result carries either a value or an error. The text is file, path and message separated by
// colons, and an empty part drops out together with its separator.
TEST(LoadError, TextLeavesOutTheMissingParts) {
  struct Case {
    LoadError error;
    const char* text;
  };
  const Case cases[] = {
      {{"scenes/A.json", "/objects/0/tag", "unknown tag \"Foo\""}, "scenes/A.json: /objects/0/tag: unknown tag \"Foo\""},
      {{"scenes/A.json", "", "line 1, column 2: syntax error"}, "scenes/A.json: line 1, column 2: syntax error"},
      {{"", "/layers", "a sound needs at least one layer"}, "/layers: a sound needs at least one layer"},
      {{"", "", "no file scenes/A.json"}, "no file scenes/A.json"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.ToString(), c.text);
}

TEST(LoadErrors, KeepEveryProblemInOrderAndJoinIntoOne) {
  LoadErrors errors;
  errors.Add({"a.json", "/x", "first"});
  // Adding a list appends its entries after those already there.
  errors.Add(LoadErrors(LoadError{"b.json", "/y", "second"}));
  errors.AddOnce({"a.json", "/x", "first"});  // listed already
  errors.AddOnce({"a.json", "/z", "third"});
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"a.json: /x: first", "b.json: /y: second", "a.json: /z: third"}));

  // The joined error takes file and path from the first entry; the other entries go into its
  // message with their own file and path.
  LoadError joined = errors.Joined("; ");
  EXPECT_EQ(joined.file, "a.json");
  EXPECT_EQ(joined.path, "/x");
  EXPECT_EQ(joined.ToString(), "a.json: /x: first; b.json: /y: second; a.json: /z: third");
  EXPECT_EQ(LoadErrors().Joined().ToString(), "");
}

TEST(Result, HoldsTheValueOrTheError) {
  Result<int> good = 3;
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 3);
  Result<int> bad = LoadError{"f.json", "/", "broken"};
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.value_or(-1), -1);
  EXPECT_EQ(bad.error().message, "broken");

  // A single error where a list is expected is a list of one.
  Result<void, LoadErrors> failed = LoadError{"f.json", "/a", "x"};
  ASSERT_FALSE(failed);
  ASSERT_EQ(failed.error().size(), 1u);
  EXPECT_EQ(failed.error().front().path, "/a");
  // A default-constructed Result<void, LoadErrors> counts as success.
  EXPECT_TRUE((Result<void, LoadErrors>()));
}

}  // namespace
