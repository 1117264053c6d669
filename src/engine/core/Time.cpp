/*
 * Reads and sets the clock of whichever world is current at the moment of the call.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {
const Clock& C() { return World::Current().clock(); }
}  // namespace

// Switches with the step being run, so the same movement code works in Update and in FixedUpdate.
float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
// The clock adds up in double; only the result is narrowed to float.
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::timeScale() { return C().timeScale; }
// Negative scales become 0, so scaled time cannot be made to run backwards.
void Time::SetTimeScale(float scale) { World::Current().clock().timeScale = scale < 0 ? 0 : scale; }
void Time::SetPaused(bool paused) { World::Current().clock().paused = paused; }
bool Time::paused() { return C().paused; }
int64_t Time::frameCount() { return C().frameCount; }
int Time::targetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { World::Current().clock().targetFrameRate = fps; }

}  // namespace engine
