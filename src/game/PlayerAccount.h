// The player's progress: the level index (from 0; shown + 1) and the coin balance.
// Stored as {"level": L, "coins": C} under the preference key "save".
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

namespace game {

class PlayerAccount {
 public:
  int32_t level = 0;
  int32_t coins = 0;

  static std::unique_ptr<PlayerAccount> NewAccount() { return std::make_unique<PlayerAccount>(); }
  /// The game manager's account, or nullptr before it loaded one (or without a manager).
  static PlayerAccount* Account();
  void ResetAccount() {
    level = 0;
    coins = 0;
  }
};

// Members are matched by name; a missing one keeps 0, unknown ones are ignored. A member of
// the wrong type makes the record unreadable (from_json throws, SaveLoad reports it).
void to_json(nlohmann::ordered_json& j, const PlayerAccount& a);
void from_json(const nlohmann::ordered_json& j, PlayerAccount& a);

}  // namespace game
