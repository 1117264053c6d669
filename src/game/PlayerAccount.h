// The player's progress: the level index (from 0; shown + 1) and the coin balance.
// Stored as {"level": L, "coins": C} under the preference key "save".
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

namespace game {

class PlayerAccount {
 public:
  /// Sane ranges: 0..kMaxLevel and 0..kMaxCoins. The coin cap sits below INT32_MAX so that a
  /// stored balance too large for an int still reads as out of range rather than as the cap.
  static constexpr int32_t kMaxLevel = 1'000'000;
  static constexpr int32_t kMaxCoins = 1'000'000'000;

  int32_t level = 0;
  int32_t coins = 0;

  static std::unique_ptr<PlayerAccount> NewAccount() { return std::make_unique<PlayerAccount>(); }
  /// The game manager's account, or nullptr before it loaded one (or without a manager).
  static PlayerAccount* Account();
  void ResetAccount() {
    level = 0;
    coins = 0;
  }

  /// Adds amount (may be negative) to coins, saturating at 0 and kMaxCoins.
  void AddCoins(int64_t amount);
  /// level + 1, at most kMaxLevel.
  void AdvanceLevel();
  /// Brings level and coins into their sane ranges; true when either changed.
  bool ClampToSaneRange();
};

// Members are matched by name; a missing one keeps 0, unknown ones are ignored. A number
// too large for an int32 (or a fraction, cut towards zero) saturates; a member that is no
// number makes the record unreadable (from_json throws, SaveLoad reports it).
void to_json(nlohmann::ordered_json& j, const PlayerAccount& a);
void from_json(const nlohmann::ordered_json& j, PlayerAccount& a);

}  // namespace game
