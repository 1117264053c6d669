// A picture in a UI rect: a sprite (or a plain colour block without one), optionally cut
// down by a fill amount, for bars and round timers.
//
// Fill (type Filled): fillAmount 0 shows nothing, 1 the whole image. fillMethod picks the
// direction and fillOrigin where the fill starts:
//   Horizontal  0 left, 1 right               Vertical   0 bottom, 1 top
//   Radial90    0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns around)
//   Radial180   0 bottom, 1 left, 2 top, 3 right  (the edge whose centre it turns around)
//   Radial360   0 bottom, 1 right, 2 top, 3 left  (where the sweep starts, around the centre)
// Radial fills sweep clockwise unless fillClockwise is false. An origin outside the range
// of its method reads as 0 (fillOriginIndex()).
//
// In data files the image type is "imageType": "type" names the component itself there.
#pragma once

#include <span>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

inline std::span<const EnumEntry<ImageType>> EnumValueNames(ImageType) {
  static constexpr EnumEntry<ImageType> entries[] = {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}};
  return entries;
}
inline std::span<const EnumEntry<FillMethod>> EnumValueNames(FillMethod) {
  static constexpr EnumEntry<FillMethod> entries[] = {{"Horizontal", FillMethod::Horizontal},
                                                      {"Vertical", FillMethod::Vertical},
                                                      {"Radial90", FillMethod::Radial90},
                                                      {"Radial180", FillMethod::Radial180},
                                                      {"Radial360", FillMethod::Radial360}};
  return entries;
}

class Image : public Graphic {
 public:
  /// Texture asset name; empty draws a plain rect in color.
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Draw the sprite at its own aspect ratio, fitted and centred in the rect.
  bool preserveAspect = false;
  /// Round corners, in reference units (0 = square; at most half the shorter side is used).
  /// Rounds Simple images and Horizontal/Vertical fills; radial fills stay square.
  float cornerRadius = 0;
  /// A soft drop shadow of the image's shape drawn under it; alpha 0 (the default) draws none.
  Color shadowColor = Color::clear();
  /// The shadow's offset from the image and the width of its blur, in reference units.
  Vector2 shadowOffset{0, -10};
  float shadowSoftness = 14;

  /// 0..1; always in range, whatever was set or loaded.
  float fillAmount() const;
  /// Clamped to 0..1 (NaN counts as 0).
  void SetFillAmount(float amount);
  /// fillOrigin, or 0 when it is outside the range of fillMethod.
  int fillOriginIndex() const;

  template <class F>
  static void DeclareFields(F& f) {
    Graphic::DeclareFields(f);
    f.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("shadowColor", &Image::shadowColor)
        .Field("shadowOffset", &Image::shadowOffset)
        .Field("shadowSoftness", &Image::shadowSoftness);
  }

 private:
  float fillAmount_ = 1;  // may hold an out-of-range value loaded from data; read through fillAmount()
};

}  // namespace engine
