/*
 * Keeps the account's arithmetic and JSON conversion within range. Reading saturates to 32 bits
 * first, and ClampToSaneRange then narrows to the game's limits, so a caller can compare the two
 * and report a change.
 */
#include "game/PlayerAccount.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameManager.h"

namespace game {

namespace {

int32_t SaturatedInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

/// The member as an int32, saturating; 0 when missing.
int32_t ReadMember(const nlohmann::ordered_json& j, const char* name) {
  // A missing member reads as 0, so a record without it still loads.
  auto it = j.find(name);
  if (it == j.end()) return 0;
  // Tested before the signed case, because is_number_integer is also true for unsigned values. The
  // min stops values above INT64_MAX from turning negative in the cast.
  if (it->is_number_unsigned()) return SaturatedInt32(static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX)));
  if (it->is_number_integer()) return SaturatedInt32(it->get<int64_t>());
  if (it->is_number_float()) {
    // Clamped as a double first: casting a double outside the int range is undefined.
    double d = it->get<double>();
    // NaN passes through clamp unchanged, and casting it to an integer is undefined.
    if (std::isnan(d)) d = 0;
    // 2.9 becomes 2, -2.9 becomes -2, and 1e12 becomes the int32 maximum.
    return static_cast<int32_t>(std::clamp(std::trunc(d), double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
  }
  throw nlohmann::json::type_error::create(302, std::string("\"") + name + "\" is a " + it->type_name() + ", not a number", &j);
}

}  // namespace

PlayerAccount* PlayerAccount::Account() {
  GameManager* manager = GameManager::Instanse();
  return manager ? manager->playerAccount.get() : nullptr;
}

void PlayerAccount::AddCoins(int64_t amount) {
  // Both operands fit 32 bits, so the 64-bit sum cannot overflow.
  amount = std::clamp<int64_t>(amount, -int64_t{kMaxCoins}, int64_t{kMaxCoins});
  // With 999,999,990 coins, adding 22 stops at 1,000,000,000; spending more than the balance stops
  // at 0.
  coins = static_cast<int32_t>(std::clamp<int64_t>(int64_t{coins} + amount, 0, kMaxCoins));
}

void PlayerAccount::AdvanceLevel() { level = static_cast<int32_t>(std::min<int64_t>(int64_t{level} + 1, kMaxLevel)); }

bool PlayerAccount::ClampToSaneRange() {
  const PlayerAccount before = *this;
  level = std::clamp<int32_t>(level, 0, kMaxLevel);
  coins = std::clamp<int32_t>(coins, 0, kMaxCoins);
  return level != before.level || coins != before.coins;
}

void to_json(nlohmann::ordered_json& j, const PlayerAccount& a) {
  j = nlohmann::ordered_json{{"level", a.level}, {"coins", a.coins}};
}

void from_json(const nlohmann::ordered_json& j, PlayerAccount& a) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the record is not a JSON object", &j);
  a.level = ReadMember(j, "level");
  a.coins = ReadMember(j, "coins");
}

}  // namespace game
