// The game's window and its GL context.
//
//   std::string error;
//   auto window = Window::Create({.width = 540, .height = 960}, error);
//   if (!window) { Log::Error("Window: ", error); return 1; }
//   ... draw ...
//   window->Swap();
//
// The context is GL 3.3 core when the driver offers it, otherwise GL ES 3.0 (phones,
// some EGL-only drivers); gles() says which, so shaders can choose their header. It is
// current on the creating thread for the window's whole life, and libepoxy resolves the
// GL functions. SDL's video subsystem must be initialised first (Platform does that).
//
// Sizes: width()/height() are window units (what SDL's mouse events use);
// drawableWidth()/drawableHeight() are framebuffer pixels (what Screen and the viewport
// use). They differ on high-DPI displays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title = "splashrush";
  int width = 540;    // window units, 1..16384; the default is a portrait phone
  int height = 960;
  bool resizable = true;
  /// Ask for vsync (swap interval 1). Off for captures, which should not wait for a display.
  bool vsync = true;
};

class Window {
 public:
  /// Opens the window and its context; nullptr with a one-line reason in error (no display,
  /// no GL 3.3 / ES 3.0 driver). Never throws.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int width() const;
  int height() const;
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  /// Re-reads the drawable size after a size change and sets the GL viewport to it.
  void UpdateSize();

  /// The context is GL ES (3.0 or later) rather than desktop GL core.
  bool gles() const { return gles_; }
  /// Swap waits for the display's refresh (the swap interval was accepted).
  bool vsync() const { return vsync_; }
  /// The display's refresh rate in Hz, 0 when unknown.
  int refreshRate() const;
  /// GL_VERSION and GL_RENDERER, for the log.
  const std::string& glDescription() const { return glDescription_; }

  /// Shows the frame drawn since the last swap.
  void Swap();

  /// SDL's id of this window (events name their window by it).
  uint32_t id() const;
  SDL_Window* native() const { return window_; }  // owned by this Window

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  bool gles_ = false;
  bool vsync_ = false;
  std::string glDescription_;
};

}  // namespace engine
