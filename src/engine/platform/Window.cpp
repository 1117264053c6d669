#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {
namespace {

struct ContextKind {
  int profile;
  int major, minor;
  bool gles;
  const char* name;
};

// Desktop core first: it is what the renderer is written against; ES 3.0 shares the shader
// bodies and covers phones and EGL-only drivers.
constexpr ContextKind kContextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false, "GL 3.3 core"},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true, "GL ES 3.0"},
};

void SetContextAttributes(const ContextKind& kind) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::string GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
  if (settings.width < 1 || settings.height < 1 || settings.width > 16384 || settings.height > 16384) {
    error = "window size " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
            " is out of range (1..16384)";
    return nullptr;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    error = "SDL video is not initialised";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (settings.resizable ? SDL_WINDOW_RESIZABLE : 0);
  std::string failures;
  auto fail = [&](const std::string& what) {
    if (failures.find(what) != std::string::npos) return;  // the same reason for both kinds
    failures += (failures.empty() ? "" : "; ") + what;
  };
  for (const ContextKind& kind : kContextKinds) {
    // The window is made again for each kind: on X11 an ES context may need an EGL surface
    // where the core attempt chose a GLX visual.
    SetContextAttributes(kind);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->window_) {
      fail(std::string("window: ") + SDL_GetError());
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = kind.gles;
      break;
    }
    fail(std::string(kind.name) + ": " + SDL_GetError());
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    error = "no GL 3.3 core or GL ES 3.0 context (" + failures + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // One extra reference to the GL driver, never released, keeps it loaded until the
  // process ends: unloading Mesa's driver with the last window turns its caches into leak
  // reports, and a later window (tests make many) would load it all again. Taken after
  // the context exists, so SDL has already chosen GLX or EGL for the kind it made.
  static const bool driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)driverHeld;
  // epoxy reports the version of the current context: guard against a driver that hands
  // back less than asked for.
  int version = epoxy_gl_version();
  if (version < (w->gles_ ? 30 : 33)) {
    error = "the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
            ", the game needs GL 3.3 or GL ES 3.0";
    return nullptr;
  }
  w->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  w->glDescription_ = GlString(GL_VERSION) + " (" + GlString(GL_RENDERER) + ")";
  w->UpdateSize();
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

int Window::width() const {
  int wi = 0, he = 0;
  SDL_GetWindowSize(window_, &wi, &he);
  return wi;
}

int Window::height() const {
  int wi = 0, he = 0;
  SDL_GetWindowSize(window_, &wi, &he);
  return he;
}

void Window::UpdateSize() {
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  glViewport(0, 0, drawableWidth_, drawableHeight_);
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

}  // namespace engine
