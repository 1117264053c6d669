// An offscreen GL context for the GL tests: SDL's offscreen video driver (EGL on Mesa, no
// display needed), a hidden window, GL 3.3 core or else GL ES 3.0.
//
// One window and context serve the whole test process and are never torn down: closing
// the last one unloads Mesa's driver, whose caches LeakSanitizer then reports as leaks.
#pragma once

#include <stdlib.h>

#include <string>

#include <SDL2/SDL.h>

namespace engine::gltest {

class GlTestContext {
 public:
  /// The process's test context (made current), created on first call at width × height.
  static GlTestContext& Get(int width, int height) {
    static GlTestContext* context = new GlTestContext(width, height);  // never deleted, see above
    if (context->ok()) SDL_GL_MakeCurrent(context->window_, context->context_);
    return *context;
  }

  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }

 private:
  GlTestContext(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("SDL_Init failed: ") + SDL_GetError();
      return;
    }
    struct Attempt {
      int profile, major, minor;
    };
    for (Attempt a : {Attempt{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, Attempt{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}}) {
      SDL_GL_ResetAttributes();
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      window_ = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (window_) context_ = SDL_GL_CreateContext(window_);
      if (context_) break;
      error_ += std::string(" [") + (a.profile == SDL_GL_CONTEXT_PROFILE_CORE ? "GL 3.3 core" : "GL ES 3.0") +
                ": " + SDL_GetError() + "]";
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (context_) {
      SDL_GL_MakeCurrent(window_, context_);
      error_.clear();
    } else {
      error_ = "no GL context could be created (is Mesa installed?)" + error_;
    }
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

}  // namespace engine::gltest
