// The platform layer on SDL's offscreen video driver (a real GL context on Mesa, no X
// needed): SDL events pushed into SDL's queue come out of PumpEvents as engine input,
// screen sizes and lifecycle calls; the frame starts from a full clear.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlHapticMotor.h"

namespace {

using namespace engine;

class QuitCounter : public Component {
 public:
  int quits = 0;
  void OnApplicationQuit() override { ++quits; }
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    platform = Platform::Create({}, error);
    ASSERT_NE(platform, nullptr) << error;
    InputSystem::Of(world);
    counter = world.CreateObject("Counter")->AddComponent<QuitCounter>();
    Frame();  // whatever SDL sent about the new window
  }

  /// Pumps the queued SDL events, then steps one frame (the input phase applies them).
  void Frame() {
    platform->PumpEvents(world);
    world.Step(1.0 / 60);
  }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void PushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = platform->window().id();
    e.window.event = event;
    Push(e);
  }
  static void PushButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    Push(e);
  }
  static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }

  World world;
  std::unique_ptr<Platform> platform;
  QuitCounter* counter = nullptr;  // owned by world
};

TEST_F(PlatformTest, OpensThePortraitWindowAndSizesTheScreen) {
  EXPECT_EQ(platform->window().drawableWidth(), 540);
  EXPECT_EQ(platform->window().drawableHeight(), 960);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_GE(epoxy_gl_version(), platform->window().gles() ? 30 : 33);
}

TEST_F(PlatformTest, MouseButtonsMapToEngineButtonsWithYFlipped) {
  struct Case {
    Uint8 sdlButton;
    int engineButton;
  };
  const Case cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}};
  for (const Case& c : cases) {
    PushButton(true, c.sdlButton, 10, 20);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(c.engineButton)) << int(c.sdlButton);
    PushButton(false, c.sdlButton, 10, 20);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(c.engineButton)) << int(c.sdlButton);
  }
  // Top-left origin in SDL, bottom-left in the engine: row 20 from the top of 960 rows.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 10);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 939);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 539;
  move.motion.y = 959;
  Push(move);
  Frame();
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 539);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 0);
}

TEST_F(PlatformTest, FingersBecomePixelTouchesWithSmallIds) {
  const SDL_FingerID first = 0x7f00aa001234, second = -5;  // phones hand out ids like these
  PushFinger(SDL_FINGERDOWN, first, 0.5f, 0.25f);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t.position.x, 270);
  EXPECT_FLOAT_EQ(t.position.y, 959 - 240);
  EXPECT_TRUE(Pointer::down());  // the first finger is the primary pointer

  PushFinger(SDL_FINGERDOWN, second, 1.0f, 1.0f);
  PushFinger(SDL_FINGERMOTION, first, 0.25f, 0.25f);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 135);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // The far edge stays on the screen's last pixel.
  EXPECT_FLOAT_EQ(Input::GetTouch(1).position.x, 539);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).position.y, 0);

  PushFinger(SDL_FINGERUP, first, 0.25f, 0.25f);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Pointer::up());
  Frame();
  // A new finger takes the lowest free id again.
  PushFinger(SDL_FINGERDOWN, 99, 0.1f, 0.1f);
  Frame();
  bool reused = false;
  for (int i = 0; i < Input::touchCount(); ++i)
    if (Input::GetTouch(i).phase == TouchPhase::Began) reused = Input::GetTouch(i).fingerId == 0;
  EXPECT_TRUE(reused);
}

TEST_F(PlatformTest, SyntheticMouseAndTouchCopiesAreDropped) {
  PushButton(true, SDL_BUTTON_LEFT, 100, 100, SDL_TOUCH_MOUSEID);
  PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PlatformTest, FocusLossCancelsThePointerAndForgetsFingers) {
  PushFinger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
  Frame();
  ASSERT_TRUE(Pointer::held());
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_TRUE(Pointer::up());
  EXPECT_TRUE(Pointer::canceled());
  // The lift of the cancelled finger arrives later; it must not end a touch twice.
  PushFinger(SDL_FINGERUP, 42, 0.5f, 0.5f);
  Frame();
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Pointer::up());
  EXPECT_EQ(counter->quits, 0);  // losing focus is not going to the background
}

TEST_F(PlatformTest, GoingToTheBackgroundNotifiesQuitOncePerVisit) {
  PushButton(true, SDL_BUTTON_LEFT, 5, 5);
  Frame();
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  SDL_Event willEnter{};
  willEnter.type = SDL_APP_WILLENTERBACKGROUND;
  Push(willEnter);
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_EQ(counter->quits, 1);
  EXPECT_TRUE(platform->inBackground());
  EXPECT_TRUE(Pointer::canceled());
  EXPECT_FALSE(world.quitRequested());

  PushWindow(SDL_WINDOWEVENT_RESTORED);
  Frame();
  EXPECT_FALSE(platform->inBackground());
  PushWindow(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_EQ(counter->quits, 2);

  // Killed while in the background: it already saved on the way there.
  SDL_Event terminating{};
  terminating.type = SDL_APP_TERMINATING;
  Push(terminating);
  Frame();
  EXPECT_EQ(counter->quits, 2);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(platform->quitNotified());
}

TEST_F(PlatformTest, EachTimeAwayFromTheForegroundRaisesApplicationPausedOnce) {
  int pauses = 0;
  world.applicationPaused.AddListener([&] { ++pauses; });
  SDL_Event willEnter{};
  willEnter.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  struct Case {
    const char* what;
    std::function<void()> away, back;
  };
  const Case cases[] = {
      {"focus lost", [&] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); }, [&] { PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); }},
      {"minimised", [&] { PushWindow(SDL_WINDOWEVENT_MINIMIZED); }, [&] { PushWindow(SDL_WINDOWEVENT_RESTORED); }},
      {"phone background", [&] { Push(willEnter); }, [&] { Push(foreground); }},
      {"all at once",
       [&] {
         PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
         Push(willEnter);
         PushWindow(SDL_WINDOWEVENT_MINIMIZED);
       },
       [&] { PushWindow(SDL_WINDOWEVENT_RESTORED); }},
  };
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.away();
    Frame();
    EXPECT_EQ(pauses, ++expected);
    c.away();  // again while away: nothing new
    Frame();
    EXPECT_EQ(pauses, expected);
    c.back();
    Frame();
    EXPECT_EQ(pauses, expected);
  }
}

TEST(SdlHapticMotorTest, WithoutADeviceAPulseDoesNothingAndNeverFails) {
  SdlHapticMotor motor;
  if (motor.hasDevice()) GTEST_SKIP() << "this machine has a device that can vibrate";
  EXPECT_FALSE(motor.Rumble(1, 0.2f));
  EXPECT_FALSE(motor.Rumble(0.5f, 0.05f));
}

TEST_F(PlatformTest, TerminatingInTheForegroundSavesOnce) {
  SDL_Event terminating{};
  terminating.type = SDL_APP_TERMINATING;
  Push(terminating);
  Frame();
  EXPECT_EQ(counter->quits, 1);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(platform->quitNotified());
}

TEST_F(PlatformTest, ClosingTheWindowRequestsTheQuit) {
  platform->PostQuit();
  EXPECT_FALSE(world.quitRequested());
  platform->PumpEvents(world);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_FALSE(platform->quitNotified());  // the runner's own quit step saves
  EXPECT_EQ(counter->quits, 0);
}

TEST_F(PlatformTest, SizeChangesReachScreenAndViewport) {
  SDL_SetWindowSize(platform->window().native(), 1080, 1350);
  PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED);
  Frame();
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1350);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1080);
  EXPECT_EQ(viewport[3], 1350);
  // Mouse positions flip against the new height.
  PushButton(true, SDL_BUTTON_LEFT, 0, 0);
  Frame();
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 1349);
}

TEST_F(PlatformTest, BeginFrameClearsWhatARendererLeftBehind) {
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // State a renderer may leave set: a scissor box and colour and depth writes off.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  platform->BeginFrame();
  unsigned char far[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(539, 959, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, far);
  EXPECT_LT(far[0], 40) << "the red of the last frame is still there";
  EXPECT_LT(far[1], 40);
  EXPECT_LT(far[2], 40);
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  platform->EndFrame(0, true);
}

TEST(PlatformCreate, RefusesBadSizesWithAReason) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  struct Case {
    int width, height;
  };
  for (Case c : {Case{0, 960}, Case{540, -1}, Case{16385, 960}}) {
    std::string error;
    WindowSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    EXPECT_EQ(Platform::Create(settings, error), nullptr);
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  }
  // (No GL at all is covered with the real binary in tests/app: this process keeps its
  // first video driver.)
}

}  // namespace
