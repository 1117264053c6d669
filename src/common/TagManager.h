// The fixed table of tag names and physics layer numbers by which the game recognises what
// it touches. data/project.json declares the same names and numbers. Tags compare by
// their interned id (engine::TagName).
#pragma once

#include <cstdint>

#include "engine/core/Tags.h"

namespace game::TagManager {

inline const engine::TagName TagGameLevel{"GameLevel"};
inline const engine::TagName TagUIController{"UIController"};
inline const engine::TagName TagPlayer{"Player"};
inline const engine::TagName TagGround{"Ground"};
inline const engine::TagName TagEnemy{"Enemy"};
inline const engine::TagName TagBullet{"Bullet"};
inline const engine::TagName TagTrap{"Trap"};
inline const engine::TagName TagWeaponBox{"WeaponBox"};
inline const engine::TagName TagCoin{"Coin"};
inline const engine::TagName TagEnemyFace{"EnemyFace"};
inline const engine::TagName TagEnemyBigBoss{"EnemyBigBoss"};
inline const engine::TagName TagEnemyHair{"EnemyHair"};
inline const engine::TagName TagAirplane{"Airplane"};

inline constexpr int LayerNoCollision = 6;
inline constexpr int LayerGround = 8;
inline constexpr int LayerTrap = 9;
inline constexpr int LayerTrigger = 10;
inline constexpr int LayerEnemyWalkCollider = 12;
inline constexpr int LayerEnemyBodyCollider = 13;
inline constexpr int LayerBullet = 15;
inline constexpr int LayerPaintableSurface = 28;
inline constexpr int LayerColoredSurface = 29;
inline constexpr int LayerColoredSurfaceWithEmission = 30;
inline constexpr int LayerUncoloredSurface = 31;

/// Bit mask of a layer, for ray casts and overlap queries.
constexpr uint32_t Mask(int layer) { return 1u << layer; }

}  // namespace game::TagManager
