/*
 * Shows one piece in each group of head parts by switching child objects on and off. Awake gathers
 * the children of the three groups in hierarchy order, and the setters then use an enumeration
 * value as an index into those lists. Until Awake has run the lists are empty, so a setter changes
 * nothing. The name tables also give the number of values a random pick can draw from.
 */
#include "enemies/EnemyFace.h"

#include "engine/core/Random.h"

namespace game {

// The argument only selects the overload, its value is ignored; the table is static, so the
// returned span stays valid.
std::span<const engine::EnumEntry<EnemyFaceType>> EnumValueNames(EnemyFaceType) {
  using F = EnemyFaceType;
  static constexpr engine::EnumEntry<F> e[] = {
      {"Anger", F::Anger},   {"AngerFingal", F::AngerFingal}, {"Astonishment", F::Astonishment},
      {"AstonishmentFingal", F::AstonishmentFingal},           {"Death1", F::Death1},
      {"Death2", F::Death2}, {"Grin", F::Grin},               {"GrinFingal", F::GrinFingal},
      {"Irritation", F::Irritation},                          {"IrritationFingal", F::IrritationFingal},
      {"Madness", F::Madness},                                {"MadnessFingal", F::MadnessFingal},
      {"Random", F::Random}};
  return e;
}

std::span<const engine::EnumEntry<EnemyHaircutType>> EnumValueNames(EnemyHaircutType) {
  using H = EnemyHaircutType;
  static constexpr engine::EnumEntry<H> e[] = {{"Haircut1", H::Haircut1}, {"Haircut2", H::Haircut2},
                                               {"Haircut3", H::Haircut3}, {"Haircut4", H::Haircut4},
                                               {"Haircut5", H::Haircut5}, {"Random", H::Random}};
  return e;
}

std::span<const engine::EnumEntry<EnemyBeardType>> EnumValueNames(EnemyBeardType) {
  using B = EnemyBeardType;
  static constexpr engine::EnumEntry<B> e[] = {
      {"Beard1", B::Beard1}, {"Beard2", B::Beard2}, {"Beard3", B::Beard3}, {"Random", B::Random}};
  return e;
}

namespace {

// Clearing first means a missing group leaves an empty list. Child order matters, since a piece's
// position here is the number it is chosen by.
void Collect(engine::GameObject& owner, const char* group, std::vector<engine::Ref<engine::GameObject>>& out) {
  out.clear();
  if (engine::Transform* t = owner.transform().Find(group))
    for (engine::Transform* piece : t->children()) out.emplace_back(&piece->gameObject());
}

/// Shows piece `index` of pieces and hides the others. Random draws from the real values
/// (every name of the enumeration but Random itself).
template <class E>
void ShowOnly(std::vector<engine::Ref<engine::GameObject>>& pieces, E value) {
  int index = static_cast<int>(value);
  // The table size less one leaves out Random: 13 face names give 12, the number of real faces.
  // This needs the real values to run from 0 without gaps and Random to be listed once.
  if (value == E::Random) index = engine::Random::Range(0, static_cast<int>(EnumValueNames(E{}).size()) - 1);
  // A removed piece keeps its slot, so the others keep their indices. An index past the end hides
  // everything: with four haircuts, Haircut5 (4) matches none.
  for (size_t i = 0; i < pieces.size(); ++i)
    if (engine::GameObject* piece = pieces[i].get()) piece->SetActive(static_cast<int>(i) == index);
}

}  // namespace

void EnemyFace::Awake() {
  Collect(gameObject(), "Haircuts", haircuts);
  Collect(gameObject(), "Faces", faces);
  Collect(gameObject(), "Beards", beards);
}

void EnemyFace::SetFace(EnemyFaceType faceType) { ShowOnly(faces, faceType); }
void EnemyFace::SetHaircut(EnemyHaircutType haircutType) { ShowOnly(haircuts, haircutType); }
void EnemyFace::SetBeard(EnemyBeardType beardType) { ShowOnly(beards, beardType); }

}  // namespace game
