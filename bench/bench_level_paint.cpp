// What paint costs in memory in the shipped levels: each level scene is loaded as the game
// loads it, its surfaces are prepared for paint (the levels ask for that at their start),
// then every enemy's body models as if each enemy had been shot (they prepare on their first
// paint), and the paint textures and texel maps they hold are summed.
//
//   count paint_texture_bytes_<level> <bytes>   the heaviest shipped level (aim: <= 64 MB)
//   count paint_texture_bytes_per_enemy <bytes> the enemies' share in it, per enemy
//
// Also prints every level's figure as "level <name> <bytes> <texels> <enemies> <enemy bytes>".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "common/EnemyBase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/data/DataPaths.h"
#include "packages/meshpaint/PaintCoverage.h"
#include "packages/meshpaint/Paintable.h"

namespace {

struct LevelFigure {
  std::string name;
  size_t bytes = 0;
  int64_t texels = 0;
  int enemies = 0;
  size_t enemyBytes = 0;  // of bytes: the shot enemies' body models
};

/// Prepares every shown paintable below the enemies, as the first shot at each would; returns
/// the number of enemies.
int PaintEveryEnemy(engine::World& world) {
  std::vector<game::EnemyBase*> enemies;
  for (const engine::GameObject* root : world.rootObjects()) root->GetComponentsInChildren(enemies, false);
  std::vector<packages::Paintable*> paintables;
  for (const game::EnemyBase* enemy : enemies) enemy->gameObject().GetComponentsInChildren(paintables, false);
  for (packages::Paintable* p : paintables) p->Activate();
  return static_cast<int>(enemies.size());
}

/// Loads one level scene into a fresh world and measures it once its surfaces are set up.
bool Measure(const std::string& name, LevelFigure& out) {
  engine::World world(1);
  engine::DataLoader loader(world, engine::DataPaths(std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
  if (!loader.LoadProjectSettings()) return false;
  loader.InstallAsSceneLoader();
  if (!world.LoadSceneNow(name)) {
    std::fprintf(stderr, "%s cannot be loaded\n", name.c_str());
    return false;
  }
  for (int i = 0; i < 3; ++i) world.Step(1.0 / 60.0);  // the surfaces set up a frame after their first
  const size_t surfaces = packages::PaintCoverage::Measure(world).bytes;
  const int enemies = PaintEveryEnemy(world);
  const packages::PaintCoverage c = packages::PaintCoverage::Measure(world);
  out = {name, c.bytes, c.surfaceTexels, enemies, c.bytes - surfaces};
  return true;
}

}  // namespace

int main() {
  engine::Log::SetStderr(false);
  app::RegisterAllComponents();
  std::vector<std::string> levels;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(SPLASHRUSH_SOURCE_DIR) + "/data/scenes"))
    if (std::string stem = entry.path().stem().string(); stem.rfind("Level", 0) == 0) levels.push_back(stem);
  std::sort(levels.begin(), levels.end());
  LevelFigure heaviest;
  int enemies = 0;
  size_t enemyBytes = 0;
  for (const std::string& name : levels) {
    LevelFigure f;
    if (!Measure(name, f)) return 1;
    std::printf("level %s %zu %lld %d %zu\n", f.name.c_str(), f.bytes, static_cast<long long>(f.texels), f.enemies,
                f.enemyBytes);
    if (f.bytes >= heaviest.bytes) heaviest = f;
    enemies += f.enemies;
    enemyBytes += f.enemyBytes;
  }
  if (heaviest.name.empty()) return 1;
  std::printf("count paint_texture_bytes_%s %zu\n", heaviest.name.c_str(), heaviest.bytes);
  if (enemies > 0) std::printf("count paint_texture_bytes_per_enemy %zu\n", enemyBytes / static_cast<size_t>(enemies));
  return 0;
}
