// The current framebuffer read back after a GL test frame, addressed as the UI is (origin
// bottom-left), with a counter of the pixels of a box that match a test.
#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace engine::gltest {

struct Rgba {
  int r, g, b, a;
};

class FrameReadback {
 public:
  /// Reads [0, width) × [0, height) of the current framebuffer; the GL error, if any.
  GLenum Read(int width, int height) {
    width_ = width;
    pixels_.assign(size_t(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    return glGetError();
  }
  /// The pixel at (x, y), inside the last read.
  Rgba At(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  /// Pixels of the box [x0, x1) × [y0, y1) matching pred.
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }

 private:
  int width_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine::gltest
