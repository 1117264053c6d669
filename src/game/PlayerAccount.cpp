#include "game/PlayerAccount.h"

#include "game/GameManager.h"

namespace game {

PlayerAccount* PlayerAccount::Account() {
  GameManager* manager = GameManager::Instanse();
  return manager ? manager->playerAccount.get() : nullptr;
}

void to_json(nlohmann::ordered_json& j, const PlayerAccount& a) {
  j = nlohmann::ordered_json{{"level", a.level}, {"coins", a.coins}};
}

void from_json(const nlohmann::ordered_json& j, PlayerAccount& a) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the record is not a JSON object", &j);
  a.level = j.value("level", 0);
  a.coins = j.value("coins", 0);
}

}  // namespace game
