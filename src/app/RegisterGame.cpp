/*
 * Ties the name of each game component class listed here to its C++ type in the engine's component
 * registry. A single function makes one Register call per class, without branches, grouped by area
 * of the game. Each string equals the class name letter for letter, but the compiler checks only
 * the type argument, so a misspelt string still builds. LevelMechanics compares component type
 * names with the strings of its own table, so the names here and there have to agree.
 */
#include "app/RegisterGame.h"

#include "audio/AudioManager.h"
#include "camera/GameCamera.h"
#include "camera/GameFeel.h"
#include "common/PrefabManager.h"
#include "common/ProjectSettings.h"
#include "common/Waypoint.h"
#include "effects/EffectHelpers.h"
#include "effects/FPS.h"
#include "effects/HitFlash.h"
#include "effects/FPSToggle.h"
#include "effects/MeshSimplifierTest.h"
#include "effects/RandomMaterials.h"
#include "effects/RandomTransform.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBehaviour.h"
#include "enemies/EnemyBigBoss.h"
#include "enemies/EnemyBigBossDeathEvent.h"
#include "enemies/EnemyBigBossWaypoint.h"
#include "enemies/EnemyExplosion.h"
#include "enemies/EnemyBodyPart.h"
#include "enemies/EnemyFace.h"
#include "enemies/EnemyModel.h"
#include "enemies/EnemyRagdoll.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/data/AssetFields.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/FrameLimit.h"
#include "game/GameManager.h"
#include "level/GameLevel.h"
#include "paint/MyMaterialCloner.h"
#include "paint/PaintExplosionOriginal.h"
#include "paint/PaintExplosionTexture.h"
#include "paint/PaintTrigger.h"
#include "paint/PaintableSurface.h"
#include "paint/PaintableTrap.h"
#include "paint/PaintableTrapShader.h"
#include "paint/TriggerMaterialSwitcher.h"
#include "paint/UVCreator.h"
#include "player/Player.h"
#include "player/PlayerModel.h"
#include "player/Swipe.h"
#include "player/Zoom.h"
#include "traps/ActivateBrittleParts.h"
#include "traps/Breakable.h"
#include "traps/CollideExplosion.h"
#include "traps/Explosion.h"
#include "traps/MinigunBullet.h"
#include "traps/MinigunTower.h"
#include "traps/MinigunTowerController.h"
#include "traps/MinigunTowerTest.h"
#include "traps/ExplosionTrigger.h"
#include "traps/TrapContacts.h"
#include "traps/TrapPart.h"
#include "traps/TrapsActivator.h"
#include "traps/TriggerBarrelExplosion.h"
#include "traps/TriggerCameraShaker.h"
#include "traps/TriggerExplosion.h"
#include "traps/TriggerLevelEvent.h"
#include "traps/TriggerObjectActivator.h"
#include "traps/TriggerPaintExplosion.h"
#include "traps/TriggerRigidbody.h"
#include "traps/TriggerSound.h"
#include "traps/TriggerSwitcher.h"
#include "traps/TriggerTrapActivator.h"
#include "traps/TriggerTrapHitAdd.h"
#include "traps/TrapBullet.h"
#include "traps/TriggerSoldierTrap.h"
#include "traps/TriggerTrapGiant.h"
#include "traps/TriggerWolfTrap.h"
#include "traps/ZodoziBarrelTrap.h"
#include "ui/UIController.h"
#include "ui/UIGameMessage.h"
#include "ui/UILevelProgress.h"
#include "ui/UIProgressBar.h"
#include "ui/UIScreenEffectPaint.h"
#include "ui/UIScreenEffects.h"
#include "ui/UICountUp.h"
#include "ui/UIWinReward.h"
#include "ui/UILevelSelectItem.h"
#include "ui/UIScreenLevelSelect.h"
#include "ui/UIScreens.h"
#include "ui/UIOverlayButton.h"
#include "ui/UIScreenPause.h"
#include "ui/UIScreenSettings.h"
#include "weapons/Bullet.h"
#include "weapons/Coin.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponBox.h"
#include "weapons/WeaponSocket.h"
#include "weapons/WeaponSlicer.h"
#include "weapons/BulletTracer.h"
#include "weapons/OnShootFlash.h"

namespace game {

// A new component needs its header included above and one call here. The two halves of a call are
// independent, so copying a line and changing only one of them registers a type under another's
// name. When a class is renamed, its string and any row in the LevelMechanics table have to follow
// together.
void RegisterGameComponents() {
  using engine::ComponentRegistry;
  // Game flow and persistence.
  ComponentRegistry::Register<ProjectSettings>("ProjectSettings");
  ComponentRegistry::Register<PrefabManager>("PrefabManager");
  ComponentRegistry::Register<FrameLimit>("FrameLimit");
  // LevelReport asks GameManager::Instanse() for the current level after each frame and accepts
  // null, so a scene without a manager starts no level report.
  ComponentRegistry::Register<GameManager>("GameManager");
  // Level and route.
  ComponentRegistry::Register<GameLevel>("GameLevel");
  // LevelMechanics finds waypoints by type, not by this string, so their move and finish entries
  // do not depend on the name given here.
  ComponentRegistry::Register<Waypoint>("Waypoint");
  // LevelPacing casts a level's enemies to Enemy, so one that is only a plain EnemyBase never
  // counts as a target there, though LevelPreview still draws it.
  ComponentRegistry::Register<EnemyBase>("EnemyBase");
  ComponentRegistry::Register<Enemy>("Enemy");
  ComponentRegistry::Register<EnemyRagdoll>("EnemyRagdoll");
  ComponentRegistry::Register<EnemyBehaviour>("EnemyBehaviour");
  ComponentRegistry::Register<EnemyBodyPart>("EnemyBodyPart");
  ComponentRegistry::Register<EnemyFace>("EnemyFace");
  ComponentRegistry::Register<EnemyModel>("EnemyModel");
  // Player and camera.
  ComponentRegistry::Register<Player>("Player");
  ComponentRegistry::Register<GameCamera>("GameCamera");
  // Used in two ways: LevelMechanics matches the string, while LevelPreview asks for the type to
  // place its gold dots.
  ComponentRegistry::Register<Coin>("Coin");
  // Weapons.
  ComponentRegistry::Register<WeaponSocket>("WeaponSocket");
  ComponentRegistry::Register<Weapon>("Weapon");
  ComponentRegistry::Register<WeaponSlicer>("WeaponSlicer");
  // This and WeaponSlicer have rows in the mechanics table; the other classes of this group do not
  // and so add no entry of their own.
  ComponentRegistry::Register<WeaponBox>("WeaponBox");
  // No include above is named after OnShootBazooka or OnShootMinigun; they come in with another
  // header.
  ComponentRegistry::Register<OnShootBazooka>("OnShootBazooka");
  ComponentRegistry::Register<OnShootMinigun>("OnShootMinigun");
  ComponentRegistry::Register<Bullet>("Bullet");
  // Paint.
  ComponentRegistry::Register<PaintableSurface>("PaintableSurface");
  ComponentRegistry::Register<MyMaterialCloner>("MyMaterialCloner");
  ComponentRegistry::Register<PaintTrigger>("PaintTrigger");
  ComponentRegistry::Register<PaintExplosionOriginal>("PaintExplosionOriginal");
  ComponentRegistry::Register<PaintExplosionTexture>("PaintExplosionTexture");
  ComponentRegistry::Register<PaintableTrap>("PaintableTrap");
  // Shares the entry trap:paint-fill with PaintableTrap, although the two are registered as
  // separate types.
  ComponentRegistry::Register<PaintableTrapShader>("PaintableTrapShader");
  ComponentRegistry::Register<TriggerMaterialSwitcher>("TriggerMaterialSwitcher");
  ComponentRegistry::Register<UVCreator>("UVCreator");
  // Traps.
  ComponentRegistry::Register<TrapsActivator>("TrapsActivator");
  ComponentRegistry::Register<TrapPart>("TrapPart");
  // TrapHit, TrapKill and TrapCameraShake have no include of their own name either, so look for
  // them in a header with a broader title.
  ComponentRegistry::Register<TrapHit>("TrapHit");
  ComponentRegistry::Register<TrapKill>("TrapKill");
  ComponentRegistry::Register<TrapCameraShake>("TrapCameraShake");
  // From here to TriggerPaintExplosion each string is also a key in LevelMechanics, where it
  // becomes an entry starting with trigger. Changing one only here would quietly remove that entry
  // from the level report.
  ComponentRegistry::Register<TriggerLevelEvent>("TriggerLevelEvent");
  ComponentRegistry::Register<TriggerObjectActivator>("TriggerObjectActivator");
  ComponentRegistry::Register<TriggerSwitcher>("TriggerSwitcher");
  ComponentRegistry::Register<TriggerSound>("TriggerSound");
  ComponentRegistry::Register<TriggerRigidbody>("TriggerRigidbody");
  ComponentRegistry::Register<TriggerCameraShaker>("TriggerCameraShaker");
  ComponentRegistry::Register<TriggerTrapHitAdd>("TriggerTrapHitAdd");
  ComponentRegistry::Register<TriggerTrapActivator>("TriggerTrapActivator");
  ComponentRegistry::Register<TriggerPaintExplosion>("TriggerPaintExplosion");
  // Explosions, barrels and breakables.
  ComponentRegistry::Register<Explosion>("Explosion");
  // ExplosionTrigger and TriggerExplosion are two classes whose names differ only in word order.
  // Both report trap:explosion, so a mix-up between them would not show in the mechanics list.
  ComponentRegistry::Register<ExplosionTrigger>("ExplosionTrigger");
  ComponentRegistry::Register<CollideExplosion>("CollideExplosion");
  ComponentRegistry::Register<TriggerExplosion>("TriggerExplosion");
  // Counted as trap:barrel and marked on the preview; TriggerBarrelExplosion below has no row in
  // the mechanics table.
  ComponentRegistry::Register<ZodoziBarrelTrap>("ZodoziBarrelTrap");
  // One of three names that report breakable, with ActivateBrittleParts and FractureBody; the last
  // is not registered in this function.
  ComponentRegistry::Register<Breakable>("Breakable");
  ComponentRegistry::Register<TriggerBarrelExplosion>("TriggerBarrelExplosion");
  // Fracturable objects set loose by what flies into them.
  ComponentRegistry::Register<ActivateBrittleParts>("ActivateBrittleParts");
  // Trap characters.
  ComponentRegistry::Register<TriggerSoldierTrap>("TriggerSoldierTrap");
  // The word order differs from the soldier and wolf traps; the string follows the class, and the
  // mechanics table repeats it in the same form.
  ComponentRegistry::Register<TriggerTrapGiant>("TriggerTrapGiant");
  ComponentRegistry::Register<TriggerWolfTrap>("TriggerWolfTrap");
  ComponentRegistry::Register<TrapBullet>("TrapBullet");
  // Boss levels: the big boss and its route, the minigun tower that fights it, the
  // enemy-throwing set piece.
  ComponentRegistry::Register<EnemyBigBoss>("EnemyBigBoss");
  ComponentRegistry::Register<EnemyBigBossWaypoint>("EnemyBigBossWaypoint");
  ComponentRegistry::Register<EnemyBigBossDeathEvent>("EnemyBigBossDeathEvent");
  ComponentRegistry::Register<EnemyExplosion>("EnemyExplosion");
  ComponentRegistry::Register<MinigunTower>("MinigunTower");
  // The controller is what stands for a tower elsewhere: it gives the tower entry and the preview
  // mark, while MinigunTower and MinigunTowerTest have no row in the mechanics table.
  ComponentRegistry::Register<MinigunTowerController>("MinigunTowerController");
  ComponentRegistry::Register<MinigunBullet>("MinigunBullet");
  ComponentRegistry::Register<MinigunTowerTest>("MinigunTowerTest");
  // User interface.
  ComponentRegistry::Register<UIController>("UIController");
  ComponentRegistry::Register<UIScreenStart>("UIScreenStart");
  ComponentRegistry::Register<UIScreenGame>("UIScreenGame");
  ComponentRegistry::Register<UIScreenWin>("UIScreenWin");
  // Spelled like the class; altering only the string would register a different name.
  ComponentRegistry::Register<UIScreenLoose>("UIScreenLoose");
  ComponentRegistry::Register<UIScreenLevelSelect>("UIScreenLevelSelect");
  ComponentRegistry::Register<UILevelSelectItem>("UILevelSelectItem");
  ComponentRegistry::Register<UIProgressBar>("UIProgressBar");
  ComponentRegistry::Register<UILevelProgress>("UILevelProgress");
  // A class of its own and so a call of its own, though no include above bears its name.
  ComponentRegistry::Register<UILevelProgressNode>("UILevelProgressNode");
  ComponentRegistry::Register<UIGameMessage>("UIGameMessage");
  ComponentRegistry::Register<UIScreenEffects>("UIScreenEffects");
  ComponentRegistry::Register<UICountUp>("UICountUp");
  ComponentRegistry::Register<UIWinReward>("UIWinReward");
  ComponentRegistry::Register<UIScreenEffectPaint>("UIScreenEffectPaint");
  // Settings, pause and the buttons that open them; the frame-rate option.
  ComponentRegistry::Register<UIScreenSettings>("UIScreenSettings");
  ComponentRegistry::Register<UIScreenPause>("UIScreenPause");
  ComponentRegistry::Register<UIOverlayButton>("UIOverlayButton");
  ComponentRegistry::Register<FPSToggle>("FPSToggle");
  // Effects.
  ComponentRegistry::Register<GameEffect>("GameEffect");
  // No include bears the name of any of the four classes in this group; each still needs its own
  // call, since a call covers exactly one type.
  ComponentRegistry::Register<StopParticles>("StopParticles");
  ComponentRegistry::Register<DisableOnStart>("DisableOnStart");
  ComponentRegistry::Register<StopObjectAnim>("StopObjectAnim");
  // Touch gestures.
  ComponentRegistry::Register<Swipe>("Swipe");
  ComponentRegistry::Register<Zoom>("Zoom");
  // Randomizers and test scripts.
  ComponentRegistry::Register<RandomMaterials>("RandomMaterials");
  ComponentRegistry::Register<RandomTransform>("RandomTransform");
  ComponentRegistry::Register<FPS>("FPS");
  // Test components are registered unconditionally, like MinigunTowerTest above, so they are
  // available wherever this function has run.
  ComponentRegistry::Register<MeshSimplifierTest>("MeshSimplifierTest");
  // The feel of kills and shots: hit-stop, slow motion, camera kicks, hit flashes.
  ComponentRegistry::Register<GameFeel>("GameFeel");
  ComponentRegistry::Register<HitFlash>("HitFlash");
  // Audio.
  ComponentRegistry::Register<AudioManager>("AudioManager");
  ComponentRegistry::Register<PlaySound>("PlaySound");
  ComponentRegistry::Register<HitSound>("HitSound");
  // The hero's model, muzzle flashes and tracers.
  ComponentRegistry::Register<PlayerModel>("PlayerModel");
  ComponentRegistry::Register<OnShootFlash>("OnShootFlash");
  ComponentRegistry::Register<BulletTracer>("BulletTracer");
}

}  // namespace game
