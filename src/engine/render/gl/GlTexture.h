// A GL texture holding RGBA8 pixels, with updates of a sub-rectangle (paint changes a few
// texels at a time). Linear filtering, clamped edges, no mipmaps (they would need rebuilding
// after every paint stroke). Needs a current GL context; destroy it while one is current.
#pragma once

#include <cstdint>

#include <epoxy/gl.h>

#include "engine/render/Texture.h"

namespace engine {

class GlTexture {
 public:
  GlTexture() = default;
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  GlTexture(GlTexture&& o) noexcept;
  GlTexture& operator=(GlTexture&& o) noexcept;

  /// Replaces the whole image: width × height × 4 bytes, rows bottom to top.
  void Upload(int width, int height, const uint8_t* rgba);
  /// Uploads rect of an image of this texture's size whose pixels start at rgba.
  void UpdateRect(const uint8_t* rgba, PixelRect rect);
  void Bind(int unit) const;

  GLuint id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
