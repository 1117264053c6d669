// Fuzz target: one byte string as each store the game reads its saves from: the preference
// file (prefs.json, where the account lives under "save"), the account text itself, and the
// text and binary save files. Every read must give a value or a clear error, never a crash,
// an exception or a huge allocation; an account that reads is brought into its sane range.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTarget.h"
#include "ScratchFolder.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/PlayerAccount.h"
#include "game/SaveLoad.h"

namespace {
namespace fs = std::filesystem;
using game::PlayerAccount;

struct Scratch {
  fuzz::ScratchFolder folder;
  const fs::path root = folder.path();
  Scratch() { engine::Log::SetStderr(false); }
  ~Scratch() { engine::Prefs::Install(nullptr); }
};

void WriteBytes(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ReadAccount(const engine::Result<PlayerAccount>& stored) {
  if (!stored) return;
  PlayerAccount account = *stored;
  account.ClampToSaneRange();
  if (account.level < 0 || account.level > PlayerAccount::kMaxLevel || account.coins < 0 ||
      account.coins > PlayerAccount::kMaxCoins)
    std::abort();  // the clamp is what keeps the game's arithmetic in range
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  namespace SaveLoad = game::SaveLoad;
  const fs::path prefs = scratch.root / "prefs";
  std::error_code ec;
  fs::remove_all(prefs, ec);  // the store moves unreadable files aside: start clean
  fs::create_directories(prefs);
  WriteBytes(prefs / "prefs.json", data, size);
  engine::Prefs::Install(std::make_unique<engine::PreferenceStore>(prefs.string()));
  ReadAccount(SaveLoad::LoadFromPreferences<PlayerAccount>("save"));
  engine::Prefs::GetInt("level");
  engine::Prefs::Install(nullptr);

  const fs::path file = scratch.root / "save.bin";
  WriteBytes(file, data, size);
  ReadAccount(SaveLoad::LoadFromTextFile<PlayerAccount>(file.string()));
  ReadAccount(SaveLoad::LoadFromBinaryFile<PlayerAccount>(file.string()));
  return 0;
}
