#include "app/Autoplayer.h"

#include "app/AutoplayView.h"

#include "enemies/Enemy.h"
#include "enemies/EnemyBodyPart.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "level/GameLevel.h"
#include "ui/UIController.h"

namespace app {

namespace {
// Frames to leave the win/lose screen up before tapping next (its buttons are wired on
// its first frame, and a person takes a moment too).
constexpr int kEndScreenFrames = 30;
// Enemies farther than this from the camera are not shot at yet (units).
constexpr float kShootRange = 40;
// With nothing to shoot, a tap on the ground ahead this often (frames), as a person paints
// the grey level while the hero runs.
constexpr int kPaintTapFrames = 15;

bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
}  // namespace

Autoplayer::Autoplayer(engine::World& world, const LevelReport& report, int levelsToPlay, bool shoot)
    : world_(world), report_(report), levelsToPlay_(levelsToPlay), shoot_(shoot) {}

void Autoplayer::BeforeFrame() {
  if (done_) return;
  if (finishing_) {
    // The last next tap has played: its click ran (the account is saved).
    if (engine::ScriptedPointer::Of(world_).idle()) done_ = true;
    return;
  }
  game::GameManager* gm = game::GameManager::Instanse();
  game::UIController* ui = gm ? gm->uiController.get() : nullptr;
  game::GameLevel* level = gm ? gm->gameLevel.get() : nullptr;
  if (!ui || !level) return;
  auto& pointer = engine::ScriptedPointer::Of(world_);
  if (!pointer.idle()) return;

  if (level->id() != startedLevel_) {
    startedLevel_ = level->id();
    tappedStart_ = tappedNext_ = false;
    framesOnEndScreen_ = 0;
  }
  if (!tappedStart_ && Shown(ui->screenStart.get())) {
    // Any tap on the start screen starts the level: tap the middle of the screen.
    pointer.Tap({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
    tappedStart_ = true;
    return;
  }
  if (game::UIScreenPause* pause = ui->screenPause.get(); Shown(pause) && TapCentreOf(pause->buttonResume.get())) {
    return;  // a shot on the pause button, or the window losing focus, paused the game: play on
  }
  bool won = Shown(ui->screenWin.get());
  bool lost = Shown(ui->screenLoose.get());
  if (!won && !lost && shoot_ && Shown(ui->screenGame.get())) {
    if (!ShootTrapOrNearestEnemy(*level)) PaintTheWayAhead();
    return;
  }
  if (tappedNext_ || !(won || lost)) return;
  if (++framesOnEndScreen_ < kEndScreenFrames) return;
  if (TapButtonOf(won)) {
    tappedNext_ = true;
    if (levelsToPlay_ >= 0 && report_.finishedLevels() >= levelsToPlay_) finishing_ = true;
  }
}

bool Autoplayer::ShootTrapOrNearestEnemy(const game::GameLevel& level) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const EnemyTargets enemies = NearestEnemies(level, *camera);
  engine::Vector2 at;
  // An enemy already striking at the hero comes before any trap, as it would for a person.
  if (enemies.attacking) {
    at = *enemies.attacking;
  } else if (!traps_.Pick(level, *camera, kShootRange, at)) {
    if (!enemies.any) return false;
    at = *enemies.any;
  }
  engine::ScriptedPointer::Of(world_).Tap(at);
  return true;
}

Autoplayer::EnemyTargets Autoplayer::NearestEnemies(const game::GameLevel& level, const engine::Camera& camera) {
  const engine::Vector3 eye = camera.transform().position();
  EnemyTargets found;
  float nearest = kShootRange, nearestAttacking = kShootRange;
  for (const auto& ref : level.enemies) {
    auto* enemy = dynamic_cast<game::Enemy*>(ref.get());
    if (!enemy || enemy->state == game::EnemyState::Die) continue;
    // Aim at the first torso part (the largest, found first from the root) when there is
    // one, else at any part; at its collider's centre, since a limb's origin is its joint.
    game::EnemyBodyPart* target = nullptr;
    for (const auto& part : enemy->bodyParts) {
      if (!part) continue;
      if (!target || (part->bodyPartType == game::EnemyBodyPartType::Body &&
                      target->bodyPartType != game::EnemyBodyPartType::Body))
        target = part.get();
    }
    if (!target) continue;
    engine::Collider* collider = target->Collider();
    engine::Vector3 p = collider ? collider->worldCenter() : target->transform().position();
    float d = engine::Vector3::Distance(eye, p);
    engine::Vector2 screen;
    const bool closer = d < nearest;
    const bool closerAttacker = enemy->state == game::EnemyState::Attack && d < nearestAttacking;
    if (!(closer || closerAttacker) || !OnScreen(camera, p, screen)) continue;
    if (closer) {
      nearest = d;
      found.any = screen;
    }
    if (closerAttacker) {
      nearestAttacking = d;
      found.attacking = screen;
    }
  }
  return found;
}

void Autoplayer::PaintTheWayAhead() {
  if (++framesSincePaintTap_ < kPaintTapFrames) return;
  framesSincePaintTap_ = 0;
  // Across the lower half of the screen (the ground in front of the hero), away from the
  // buttons in the corners, in a spread that never repeats: the golden-ratio sequence.
  paintPhase_ = paintPhase_ + 0.618034f;
  paintPhase_ -= static_cast<float>(static_cast<int>(paintPhase_));
  const float x = engine::Screen::width() * (0.25f + 0.5f * paintPhase_);
  const float y = engine::Screen::height() * (0.33f + 0.15f * (1 - paintPhase_));
  engine::ScriptedPointer::Of(world_).Tap({x, y});
}

bool Autoplayer::TapButtonOf(bool winScreen) {
  game::GameManager* gm = game::GameManager::Instanse();
  game::UIController* ui = gm->uiController.get();
  engine::Button* next = winScreen ? ui->screenWin->buttonNext.get() : ui->screenLoose->buttonNext.get();
  if (!TapCentreOf(next)) {
    engine::Log::Error(engine::LogCategory::App, "Autoplay: the ", winScreen ? "win" : "lose", " screen has no next button to tap");
    done_ = true;
    return false;
  }
  return true;
}

bool Autoplayer::TapCentreOf(const engine::Button* button) {
  auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return false;
  engine::ScreenRect r = rect->screenRect();
  engine::ScriptedPointer::Of(world_).Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  return true;
}

}  // namespace app
