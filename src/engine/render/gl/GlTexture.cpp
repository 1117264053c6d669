/*
 * Owns one GL texture name and fills it from RGBA bytes in memory. Upload creates the name on
 * first use and records the size, which UpdateRect later relies on to find rows in the full image.
 * Moving passes the name on and leaves 0 behind, so just one object deletes it.
 */
#include "engine/render/gl/GlTexture.h"

#include <utility>

namespace engine {

GlTexture::~GlTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

GlTexture::GlTexture(GlTexture&& o) noexcept
    : id_(std::exchange(o.id_, 0)), width_(o.width_), height_(o.height_) {}

GlTexture& GlTexture::operator=(GlTexture&& o) noexcept {
  // Without this test a self-move would delete the texture it is meant to keep.
  if (this != &o) {
    if (id_) glDeleteTextures(1, &id_);
    id_ = std::exchange(o.id_, 0);
    width_ = o.width_;
    height_ = o.height_;
  }
  return *this;
}

void GlTexture::Upload(int width, int height, const uint8_t* rgba) {
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A row length left over from other code would skew the image; 0 means rows are exactly width
  // texels.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  width_ = width;
  height_ = height;
}

void GlTexture::UpdateRect(const uint8_t* rgba, PixelRect r) {
  if (!id_ || r.empty()) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows of the rectangle are read out of the full image: point at its first texel and
  // give GL the full row length.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
  // In a 256 wide image, x 10 and y 2 start at byte (2 * 256 + 10) * 4 = 2088.
  const uint8_t* first = rgba + (static_cast<size_t>(r.y) * static_cast<size_t>(width_) + static_cast<size_t>(r.x)) * 4;
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, first);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace engine
