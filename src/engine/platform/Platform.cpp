#include "engine/platform/Platform.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Haptics.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlHapticMotor.h"

namespace engine {
namespace {

using SteadyClock = std::chrono::steady_clock;

/// The engine's button number for an SDL button, or -1 for one it does not track.
int EngineButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: {
      int b = sdlButton - 1;  // X1 -> 3, X2 -> 4, ...
      return b >= 3 && b < Input::kMouseButtons ? b : -1;
    }
  }
}

}  // namespace

std::unique_ptr<Platform> Platform::Create(const WindowSettings& settings, std::string& error) {
  // Touches reach the primary pointer through the InputSystem already; SDL's copies of
  // them as mouse events (and of the mouse as touches) would count every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  // A game window losing focus to a second monitor should stay visible.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

  std::unique_ptr<Platform> p(new Platform());
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL quietly falls back to its offscreen driver: the game would run
  // with nothing on screen. Only a caller that asked for offscreen (tests) gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::strcmp(driver, "offscreen") == 0 && !(requested && std::strstr(requested, "offscreen"))) {
    error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY unset?); run with --headless";
    return nullptr;
  }
  p->window_ = Window::Create(settings, error);
  if (!p->window_) return nullptr;
  Screen::SetSize(p->window_->drawableWidth(), p->window_->drawableHeight());
  Log::Info("Window ", p->window_->width(), "x", p->window_->height(), " (", p->window_->drawableWidth(), "x",
            p->window_->drawableHeight(), " pixels) on ", driver ? driver : "?", ", ",
            p->window_->gles() ? "GL ES " : "GL ", p->window_->glDescription(),
            p->window_->vsync() ? ", vsync" : ", no vsync");
  p->lastFrameTime_ = p->lastFrameEnd_ = SteadyClock::now();
  Haptics::Install(std::make_unique<SdlHapticMotor>());
  return p;
}

// SDL video stays up once started (see the header): the window goes, the driver stays.
Platform::~Platform() { Haptics::Install(nullptr); }

void Platform::PumpEvents(World& world) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(world, e);
}

void Platform::PostQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void Platform::HandleEvent(World& world, const SDL_Event& e) {
  InputSystem& input = InputSystem::Of(world);
  const float w = static_cast<float>(window_->drawableWidth());
  const float h = static_cast<float>(window_->drawableHeight());
  // Mouse events count in window units; the engine counts drawable pixels, bottom-left.
  auto mousePos = [&](int x, int y) {
    float sx = w / std::max(1, window_->width());
    float sy = h / std::max(1, window_->height());
    return Vector2{x * sx, h - 1 - y * sy};
  };
  auto fingerPos = [&](float x, float y) {
    return Vector2{std::clamp(x * w, 0.0f, w - 1), std::clamp(h - 1 - y * h, 0.0f, h - 1)};
  };

  switch (e.type) {
    case SDL_QUIT:
      world.RequestQuit();
      break;
    case SDL_APP_TERMINATING:
      // The phone is killing the app: this is the last chance to save.
      if (!inBackground_) world.NotifyQuit();
      quitNotified_ = true;
      world.RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      EnterBackground(world);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      inBackground_ = false;
      ComeBack();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != window_->id()) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          window_->UpdateSize();
          Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input.QueueCancelAll();
          fingers_.clear();
          GoAway(world);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          EnterBackground(world);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          inBackground_ = false;
          ComeBack();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = EngineButton(e.button.button);
      if (b >= 0) input.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, mousePos(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.QueueMouseMove(mousePos(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.QueueMouseWheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
      break;
    }
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      input.QueueTouch(FingerId(e.tfinger.fingerId, true), TouchPhase::Began, fingerPos(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) input.QueueTouch(id, TouchPhase::Moved, fingerPos(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int id = FingerId(e.tfinger.fingerId, false);
      if (id < 0) break;  // began before a cancellation, which already ended it
      input.QueueTouch(id, TouchPhase::Ended, fingerPos(e.tfinger.x, e.tfinger.y));
      fingers_[id].used = false;
      break;
    }
    default:
      break;
  }
}

void Platform::EnterBackground(World& world) {
  if (inBackground_) return;
  inBackground_ = true;
  InputSystem::Of(world).QueueCancelAll();
  fingers_.clear();
  GoAway(world);
  world.NotifyQuit();
}

void Platform::GoAway(World& world) {
  if (away_) return;
  away_ = true;
  world.applicationPaused.Invoke();
}

void Platform::ComeBack() { away_ = false; }

int Platform::FingerId(int64_t sdlFinger, bool create) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].used && fingers_[i].sdlId == sdlFinger) return static_cast<int>(i);
  if (!create) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (!fingers_[i].used) {
      fingers_[i] = {sdlFinger, true};
      return static_cast<int>(i);
    }
  fingers_.push_back({sdlFinger, true});
  return static_cast<int>(fingers_.size() - 1);
}

void Platform::BeginFrame() {
  // A renderer may leave masks or the scissor set: the clear must reach every pixel.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0.05f, 0.06f, 0.08f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Platform::EndFrame(int fps, bool noWait) {
  window_->Swap();
  SteadyClock::time_point now = SteadyClock::now();
  if (noWait) {
    lastFrameEnd_ = now;
    return;
  }
  const bool swapPaces = window_->vsync() && fps <= 0;
  int rate = fps > 0 ? fps : 60;
  if (swapPaces && window_->refreshRate() > 0) rate = window_->refreshRate();
  const auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / rate));
  if (swapPaces) {
    // The swap waited for the display; sleep only when it plainly did not (a hidden or
    // minimised window swaps at once), so the loop never spins.
    if (now - lastFrameEnd_ < period / 2) std::this_thread::sleep_until(lastFrameEnd_ + period);
    lastFrameEnd_ = SteadyClock::now();
    return;
  }
  SteadyClock::time_point target = lastFrameEnd_ + period;
  if (now < target) {
    std::this_thread::sleep_until(target);
    lastFrameEnd_ = target;  // keep the rhythm: small oversleeps do not add up
  } else {
    // Late: start a new rhythm rather than rushing frames to catch up.
    lastFrameEnd_ = now - target > period ? now : target;
  }
}

double Platform::FrameSeconds(double maxSeconds) {
  SteadyClock::time_point now = SteadyClock::now();
  double s = std::chrono::duration<double>(now - lastFrameTime_).count();
  lastFrameTime_ = now;
  return std::clamp(s, 0.0, maxSeconds);
}

}  // namespace engine
