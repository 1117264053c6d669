// End-to-end runs of the real binary: headless summary, data validation, exit codes.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "RunProcess.h"

namespace {

using testing_support::RunSplashrush;
using testing_support::SourceDir;
using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(Binary, HeadlessRunPrintsOneJsonSummary) {
  TempDir prefs;
  auto r = RunSplashrush("--headless --scene Sample --seconds 2 --seed 7 --prefs '" + prefs.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Exactly one line on stdout, and it is the summary; logs went to stderr.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  auto summary = nlohmann::json::parse(r.out);
  EXPECT_EQ(summary["scene"], "Sample");
  EXPECT_EQ(summary["frames"], 120);
  EXPECT_NEAR(summary["seconds"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(summary["seed"], 7);
  EXPECT_GT(summary["objects"].get<int>(), 0);
}

TEST(Binary, BadCommandLineExitsWithTwo) {
  for (const char* args : {"--no-such-flag", "--seconds nope", "--fps"}) {
    auto r = RunSplashrush(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("splashrush: "), std::string::npos) << r.err;
  }
}

TEST(Binary, MissingSceneFailsCleanly) {
  TempDir prefs;
  auto r = RunSplashrush("--headless --scene NoSuchScene --seconds 1 --prefs '" + prefs.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
}

TEST(Binary, ValidatePassesOnShippedData) {
  auto r = RunSplashrush("--validate");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST(Binary, ValidateNamesFileAndPathOfABrokenCopy) {
  TempDir data;
  fs::copy(fs::path(SourceDir()) / "data", data.path(), fs::copy_options::recursive);
  {
    std::ofstream f(data.path() / "scenes" / "Sample.json");
    f << R"({ "objects": [ { "name": "A" }, { "name": "B", "layer": "NoSuchLayer" } ] })";
  }
  auto r = RunSplashrush("--validate --data '" + data.path().string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("scenes/Sample.json: /objects/1/layer: "), std::string::npos) << r.out;
}

}  // namespace
