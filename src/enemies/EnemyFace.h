// Switches the interchangeable pieces of an enemy's head: one of twelve face expressions
// (five with a bruised "Fingal" variant), one of five haircuts and one of three beards.
// Each value is the index of the piece among the children of "Faces", "Haircuts" and
// "Beards"; the value Random picks a real one anew on every call.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"

namespace game {

enum class EnemyFaceType : int32_t {
  Anger = 0, AngerFingal = 1, Astonishment = 2, AstonishmentFingal = 3, Death1 = 4, Death2 = 5,
  Grin = 6, GrinFingal = 7, Irritation = 8, IrritationFingal = 9, Madness = 10, MadnessFingal = 11,
  Random = 200
};
enum class EnemyHaircutType : int32_t { Haircut1 = 0, Haircut2, Haircut3, Haircut4, Haircut5, Random = 200 };
enum class EnemyBeardType : int32_t { Beard1 = 0, Beard2, Beard3, Random = 200 };

std::span<const engine::EnumEntry<EnemyFaceType>> EnumValueNames(EnemyFaceType);
std::span<const engine::EnumEntry<EnemyHaircutType>> EnumValueNames(EnemyHaircutType);
std::span<const engine::EnumEntry<EnemyBeardType>> EnumValueNames(EnemyBeardType);

class EnemyFace : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> haircuts, faces, beards;  // filled at creation

  void SetFace(EnemyFaceType faceType);
  void SetHaircut(EnemyHaircutType haircutType);
  void SetBeard(EnemyBeardType beardType);

  void Awake() override;
};

}  // namespace game
