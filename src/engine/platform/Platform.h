// The front end of a windowed run: SDL video, the game's Window, the event pump that
// turns SDL's events into engine input, screen size and lifecycle calls, and frame pacing.
//
//   std::string error;
//   auto platform = Platform::Create({}, error);          // before the world loads a scene
//   if (!platform) { Log::Error("Window: ", error); return 1; }
//   while (!world.quitRequested()) {
//     platform->PumpEvents(world);
//     platform->BeginFrame();                             // clears the window
//     world.Step(platform->FrameSeconds());
//     platform->EndFrame(Time::targetFrameRate());        // swap, then wait if needed
//   }
//   if (!platform->quitNotified()) world.NotifyQuit();
//
// What the pump does with each event:
//   mouse buttons, motion, wheel   -> InputSystem::QueueMouse* (buttons: left 0, right 1,
//                                     middle 2, extra 3 and 4), in drawable pixels
//   finger down / motion / up      -> InputSystem::QueueTouch, normalised position scaled
//                                     to drawable pixels; SDL's 64-bit finger ids become
//                                     small ids (lowest free first) while the finger is down
//   both: y flipped to the engine's bottom-left origin (y = height - 1 - sdlY). Mouse
//   events SDL makes up from touches, and touches made up from the mouse, are dropped
//   (touches already drive the primary pointer, see InputSystem.h).
//   window size change             -> Screen::SetSize (drawable pixels) and the viewport
//   focus lost                     -> InputSystem::QueueCancelAll, World::applicationPaused
//   SDL_QUIT (window closed)       -> World::RequestQuit
//   entering the background (phone) or minimised, app terminating
//                                  -> World::NotifyQuit once per visit to the background
//                                     (the game saves and flushes there), and the input is
//                                     cancelled; coming back (restored, foreground) ends it.
//     SDL_APP_TERMINATING also requests the quit and counts as notified (quitNotified()).
//   focus lost, entering the background or minimised also raise World::applicationPaused,
//   once per time away (focus gained, restored or back in the foreground ends it).
//
// While it lives, the Platform's SDL haptic motor is the one Haptics pulses go to (see
// SdlHapticMotor.h: it starts SDL's haptic subsystem only at the first pulse).
//
// One Platform at a time. The first one starts SDL's video subsystem, which then stays up
// with the GL driver loaded until the process ends (see Window.cpp); other subsystems,
// such as audio, are left alone. A second Platform reuses the video driver the first one
// chose, whatever SDL_VIDEODRIVER says by then.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Window.h"

union SDL_Event;

namespace engine {

class Platform {
 public:
  /// Starts SDL video and opens the window; nullptr with a one-line reason in error.
  /// Sets Screen::SetSize to the drawable size.
  static std::unique_ptr<Platform> Create(const WindowSettings& settings, std::string& error);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Window& window() { return *window_; }

  /// Handles every waiting event for world (see the table above). Call between frames.
  void PumpEvents(World& world);
  /// Asks for the same quit as closing the window: the next PumpEvents requests it.
  void PostQuit();

  /// Clears the window to the clear colour (the renderers draw over it in the frame's
  /// render phase).
  void BeginFrame();
  /// Swaps, then, when the swap does not wait for the display itself, sleeps so frames are
  /// at least 1/fps apart. fps <= 0: the display's rate with vsync (a cap in case the
  /// swap returns at once, as on a hidden window), else 60. noWait: swap only (captures).
  void EndFrame(int fps, bool noWait = false);
  /// Real seconds since the previous call (the first call: since Create), clamped to
  /// maxSeconds so a stall (a breakpoint, a suspended app) does not become one huge step.
  double FrameSeconds(double maxSeconds = 0.25);

  /// The app is in the background (minimised, or sent there by the phone).
  bool inBackground() const { return inBackground_; }
  /// NotifyQuit already ran for the app terminating: the runner's own quit step is not
  /// needed again.
  bool quitNotified() const { return quitNotified_; }

 private:
  Platform() = default;
  void HandleEvent(World& world, const SDL_Event& e);
  void EnterBackground(World& world);
  /// Raises World::applicationPaused unless already away.
  void GoAway(World& world);
  void ComeBack();
  int FingerId(int64_t sdlFinger, bool create);

  std::unique_ptr<Window> window_;
  bool inBackground_ = false;
  bool away_ = false;  // focus lost or in the background: applicationPaused was raised
  bool quitNotified_ = false;
  struct FingerSlot {
    int64_t sdlId = 0;
    bool used = false;
  };
  std::vector<FingerSlot> fingers_;  // index: the engine's finger id (few fingers, so a scan)
  std::chrono::steady_clock::time_point lastFrameTime_;   // FrameSeconds
  std::chrono::steady_clock::time_point lastFrameEnd_;    // EndFrame pacing
};

}  // namespace engine
