/*
 * Stores pixels and tracks which of them changed. MarkDirty clips a change, bumps the version and
 * feeds two records kept side by side: one bounding rectangle and a short list of separate ones.
 * Taking either record clears both. Solid and Load fill the pixels without marking anything dirty,
 * so a first upload has to send the whole image rather than rely on the rectangles.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>

namespace engine {

Texture Texture::Solid(Color color, int width, int height) {
  Texture t;
  t.width_ = std::max(width, 1);
  t.height_ = std::max(height, 1);
  // Widening to size_t before multiplying keeps large dimensions from overflowing int.
  t.pixels_.resize(static_cast<size_t>(t.width_) * static_cast<size_t>(t.height_) * 4);
  const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (size_t i = 0; i < t.pixels_.size(); i += 4) std::copy(rgba, rgba + 4, t.pixels_.begin() + static_cast<long>(i));
  return t;
}

Result<std::shared_ptr<Texture>> Texture::Load(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // Image files store the top row first; GL samples row 0 at v = 0.
  stbi_set_flip_vertically_on_load(1);
  // The final 4 makes stb_image deliver four channels whatever the file holds, so the size below
  // uses 4 and not channels.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  // The flip setting is global to stb_image, so it is put back before the failure return as well,
  // or later loads elsewhere would come out flipped.
  stbi_set_flip_vertically_on_load(0);
  if (!data) {
    const char* why = stbi_failure_reason();
    return LoadError{"", "", std::string("cannot read image: ") + (why ? why : "unknown reason")};
  }
  auto t = std::make_shared<Texture>();
  t->width_ = w;
  t->height_ = h;
  t->pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return t;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
  MarkDirty({x, y, 1, 1});
}

namespace {

PixelRect Enclosing(PixelRect a, PixelRect b) {
  // A reset dirty_ is empty at the origin; returning b alone stops the bounds from stretching to
  // (0, 0). Only a is checked, so b must not be empty.
  if (a.empty()) return b;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

int64_t Area(PixelRect r) { return static_cast<int64_t>(r.width) * r.height; }

/// Pixels that joining a and b into their bounds adds to uploading both (0 or less: free).
int64_t JoinCost(PixelRect a, PixelRect b) { return Area(Enclosing(a, b)) - Area(a) - Area(b); }

bool Overlap(PixelRect a, PixelRect b) {
  // Strict comparisons mean that rectangles which merely touch do not overlap: x 0 with width 2
  // and x 2 with width 2 fail on 2 < 2. If they also share a row range, their join cost is 0 and
  // they are joined anyway.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void Texture::MarkDirty(PixelRect r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  // A negative size counts as zero. An x of -2 with width 5 on a wide enough image clips to x0 = 0
  // and x1 = 3.
  const int x1 = std::min(r.x + std::max(r.width, 0), width_), y1 = std::min(r.y + std::max(r.height, 0), height_);
  // Leaving before the version bump means a change wholly outside the image causes no upload.
  if (x1 <= x0 || y1 <= y0) return;
  ++version_;
  const PixelRect added{x0, y0, x1 - x0, y1 - y0};
  dirty_ = Enclosing(dirty_, added);
  AddDirtyRect(added);
}

void Texture::AddDirtyRect(PixelRect added) {
  // Join every rectangle it overlaps or is free to join (a join may make the next one so too).
  for (int i = 0; i < rects_.count;) {
    if (Overlap(rects_.rects[i], added) || JoinCost(rects_.rects[i], added) <= 0) {
      added = Enclosing(rects_.rects[i], added);
      // The last entry fills the hole. The scan restarts because the grown rectangle may now reach
      // entries already passed, and it ends because each join lowers count.
      rects_.rects[i] = rects_.rects[--rects_.count];
      i = 0;
    } else {
      ++i;
    }
  }
  if (rects_.count < DirtyRects::kMax) {
    rects_.rects[rects_.count++] = added;
    return;
  }
  // The list is full, so pick the join that adds the fewest pixels: 1 x 1 rectangles at x 0 and x
  // 3 in one row have 4-pixel bounds, a cost of 2.
  int cheapest = 0;
  for (int i = 1; i < rects_.count; ++i)
    if (JoinCost(rects_.rects[i], added) < JoinCost(rects_.rects[cheapest], added)) cheapest = i;
  // The joined rectangle may now overlap another: keep the list disjoint by joining again.
  const PixelRect joined = Enclosing(rects_.rects[cheapest], added);
  rects_.rects[cheapest] = rects_.rects[--rects_.count];
  // One entry was just removed, so this call has room to append and recurses no further.
  AddDirtyRect(joined);
}

DirtyRects Texture::TakeDirtyRects() const {
  const DirtyRects taken = rects_;
  rects_ = {};
  dirty_ = {};
  return taken;
}

PixelRect Texture::TakeDirtyRect() const {
  const PixelRect r = dirty_;
  rects_ = {};
  dirty_ = {};
  return r;
}

}  // namespace engine
