// The triangles of an Image: its rect (fitted to the sprite's aspect ratio with
// preserveAspect), cut down by its fill, with sprite UVs (0..1, v = 0 at the bottom, as the
// renderer's textures are stored).
//
//   std::vector<UiVertex> tris;
//   ImageGeometry::Build(image, image.screenRect(), sprite->width(), sprite->height(), tris);
//
// Fills (see Image.h for the origins) are computed in the rect's normalised square, as the
// UVs are, so a fill cuts the sprite the same way whatever the rect's aspect ratio:
//   - Horizontal / Vertical keep the fillAmount fraction of the width / height from the
//     origin edge: their area is exactly fillAmount of the rect.
//   - Radial fills sweep fillAmount × 90°, 180° or 360° around a corner, an edge's centre or
//     the centre, clockwise unless fillClockwise is false. The sweep angle, not the area, is
//     proportional to fillAmount (a round timer's hand moves evenly); the area matches it at
//     the symmetric amounts (a quarter of a Radial360, half of a Radial90 or Radial180...).
//     Radial90 and Radial180 start on one edge of their turn and end on the other: going
//     clockwise around the bottom-left corner the sweep starts pointing up, around the
//     bottom edge's centre pointing left; counter-clockwise they start pointing right.
// fillAmount 0 gives no triangles, 1 the whole rect; an empty rect gives none.
//
// Rounded shapes (Image::cornerRadius > 0, for Simple images and Horizontal/Vertical fills,
// which round the filled part): the corners are arcs of that radius (at most half the
// shorter side), and the outline fades out over a feather band centred on it, so edges stay
// smooth without multisampling. A radial fill ignores the rounding.
#pragma once

#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/Image.h"

namespace engine {

/// One vertex of a UI triangle: position in screen pixels, texture coordinates 0..1, and
/// how much of the graphic's alpha it keeps (below 1 only on a rounded shape's soft edge).
struct UiVertex {
  float x = 0, y = 0, u = 0, v = 0;
  float alpha = 1;
};

/// What of an image is drawn (the fields of Image that shape it).
struct ImageFill {
  ImageType type = ImageType::Simple;
  FillMethod method = FillMethod::Radial360;
  int origin = 0;             // as Image::fillOriginIndex()
  bool clockwise = true;
  float amount = 1;           // 0..1

  static ImageFill Of(const Image& image);
};

class ImageGeometry {
 public:
  /// The part of rect the sprite covers: rect itself, or with preserveAspect and a sprite of
  /// positive size, the largest rect of the sprite's aspect ratio centred in it.
  static ScreenRect FitRect(const ScreenRect& rect, bool preserveAspect, float spriteWidth, float spriteHeight);
  /// Appends the triangles (3 vertices each) of fill over rect to out.
  static void Build(const ScreenRect& rect, const ImageFill& fill, std::vector<UiVertex>& out);
  /// Width of a rounded shape's soft edge, in pixels.
  static constexpr float kFeatherPixels = 1.5f;

  /// Appends the rounded rect shape (radius and feather in pixels), with UVs from each
  /// vertex's place in uvRect (the whole image, when shape is the filled part of it).
  static void BuildRounded(const ScreenRect& shape, const ScreenRect& uvRect, float radius, float feather,
                           std::vector<UiVertex>& out);
  /// FitRect then Build for an Image; sprite size 0 (no sprite) ignores preserveAspect.
  /// pixelsPerUnit turns the image's cornerRadius (reference units) into pixels.
  static void Build(const Image& image, const ScreenRect& rect, float spriteWidth, float spriteHeight,
                    std::vector<UiVertex>& out, float pixelsPerUnit = 1);
};

}  // namespace engine
