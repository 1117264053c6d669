// An RGBA8 image in CPU memory, drawn by the renderer and written by paint at run time.
//
// Assets load from data/textures/NAME.png, or are drawn from NAME.json (ProceduralTexture.h);
// they are shared and immutable. Paint owns a mutable copy:
//
//   auto canvas = std::make_shared<Texture>(Texture::Solid(Color::white(), 256, 256));
//   canvas->SetPixel(10, 20, Color::red());          // marks (10, 20) dirty
//   material.SetTexture("_BaseMap", canvas);
//
// Every change bumps version() and grows the dirty rectangle; the renderer uploads just
// that rectangle when it sees a new version, then takes the rectangle (TakeDirtyRect).
// Pixels are rows bottom to top (row 0 is v = 0, as GL samples them), 4 bytes per pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"

namespace engine {

/// A pixel rectangle: x, y of its lower-left corner, width and height (empty when w or h is 0).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

class Texture {
 public:
  Texture() = default;
  /// width × height pixels of one colour (sizes below 1 become 1).
  static Texture Solid(Color color, int width = 1, int height = 1);
  /// Decodes a PNG (or any format stb_image reads) into RGBA8, or says why it cannot (the
  /// error names no file: the caller knows how to name it).
  static Result<std::shared_ptr<Texture>> Load(const std::string& path);

  int width() const { return width_; }
  int height() const { return height_; }
  /// width × height × 4 bytes, rows bottom to top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Writable pixels; call MarkDirty for what was written.
  std::vector<uint8_t>& mutablePixels() { return pixels_; }

  Color GetPixel(int x, int y) const;
  /// Writes one pixel (ignored outside the image) and marks it dirty.
  void SetPixel(int x, int y, Color color);
  /// Records that a rectangle changed (clipped to the image): grows the dirty rectangle and
  /// bumps the version.
  void MarkDirty(PixelRect rect);

  /// Counts changes; starts at 0, changes with every MarkDirty.
  uint64_t version() const { return version_; }
  /// The union of the changes since the last TakeDirtyRect.
  PixelRect dirtyRect() const { return dirty_; }
  /// Returns and forgets the dirty rectangle. For the renderer, which uploads it; const
  /// because the renderer only sees shared textures as const (the rectangle is bookkeeping,
  /// not content). WARNING: meant for one renderer; a second one would miss the changes.
  PixelRect TakeDirtyRect() const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  mutable PixelRect dirty_;
};

}  // namespace engine
