// The fixed table of tag names and physics layer numbers by which the game recognises what
// it touches. data/project.json declares the same names and numbers.
#pragma once

#include <cstdint>

namespace game::TagManager {

inline constexpr const char* TagGameLevel = "GameLevel";
inline constexpr const char* TagUIController = "UIController";
inline constexpr const char* TagPlayer = "Player";
inline constexpr const char* TagGround = "Ground";
inline constexpr const char* TagEnemy = "Enemy";
inline constexpr const char* TagBullet = "Bullet";
inline constexpr const char* TagTrap = "Trap";
inline constexpr const char* TagWeaponBox = "WeaponBox";
inline constexpr const char* TagCoin = "Coin";
inline constexpr const char* TagEnemyFace = "EnemyFace";
inline constexpr const char* TagEnemyBigBoss = "EnemyBigBoss";
inline constexpr const char* TagEnemyHair = "EnemyHair";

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
