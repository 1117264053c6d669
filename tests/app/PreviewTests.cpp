// --preview: a level's top view as a PNG, drawn without a window: the route's legs in their
// movement type's colour over the ground, the enemies in red. A bad --level is refused.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <filesystem>

#include "RunProcess.h"

namespace {

using testing_support::RunSplashrush;
using testing_support::TempDir;
namespace fs = std::filesystem;

struct Counts {
  int width = 0, height = 0, run = 0, enemy = 0, ground = 0;
};

Counts CountColours(const fs::path& png) {
  Counts c;
  int n = 0;
  unsigned char* data = stbi_load(png.string().c_str(), &c.width, &c.height, &n, 3);
  if (!data) return c;
  for (int i = 0; i < c.width * c.height; ++i) {
    const unsigned char* p = data + i * 3;
    c.run += p[0] == 255 && p[1] == 255 && p[2] == 255;        // Run legs and waypoints
    c.enemy += p[0] == 235 && p[1] == 50 && p[2] == 50;       // enemies
    c.ground += p[0] > 70 && p[0] == p[1] && p[2] == p[0] + 10;  // ground, shaded by height
  }
  stbi_image_free(data);
  return c;
}

TEST(Preview, ALevelsTopViewShowsItsGroundRouteAndEnemies) {
  TempDir dir;
  const fs::path png = dir.path() / "top.png";
  auto r = RunSplashrush("--level Level01 --preview '" + png.string() + "' --prefs '" + dir.path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Counts c = CountColours(png);
  ASSERT_GT(c.width, 0) << "no picture";
  EXPECT_LE(std::max(c.width, c.height), 900);
  EXPECT_GT(c.height, c.width) << "the route runs up the picture";
  EXPECT_GT(c.ground, c.width * c.height / 4);
  EXPECT_GT(c.run, 50);
  EXPECT_GT(c.enemy, 20);
}

TEST(Preview, ABadLevelIsRefusedWithoutAPicture) {
  TempDir dir;
  const fs::path png = dir.path() / "top.png";
  auto r = RunSplashrush("--level NoSuchLevel --preview '" + png.string() + "' --prefs '" + dir.path().string() + "'");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_FALSE(fs::exists(png));
  r = RunSplashrush("--preview");
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
