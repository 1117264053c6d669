// A text label in a UI rect. The text is UTF-8 (see Utf8.h for how the renderer reads
// it; bad bytes show as U+FFFD instead of failing); '\n' breaks lines.
#pragma once

#include <span>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Where the text block sits in its rect.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

inline std::span<const EnumEntry<TextAnchor>> EnumValueNames(TextAnchor) {
  static constexpr EnumEntry<TextAnchor> entries[] = {
      {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
  return entries;
}

class Text : public Graphic {
 public:
  std::string text;
  /// Line height in reference units (scaled by the canvas like every other UI size).
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// An outline round the glyphs, so a label reads over a busy 3D view; alpha 0 (the
  /// default) draws none. Its width is in reference units.
  Color outlineColor = Color::clear();
  float outlineWidth = 3;

  void SetText(std::string value) { text = std::move(value); }
  /// fontSize in screen pixels for the current canvas scale; at least 1.
  float pixelFontSize() const;
  /// Horizontal and vertical placement of the block: 0 = left/bottom, 0.5 = centre,
  /// 1 = right/top.
  float alignX() const { return static_cast<int>(alignment) % 3 * 0.5f; }
  float alignY() const { return 1.0f - static_cast<int>(alignment) / 3 * 0.5f; }

  template <class F>
  static void DeclareFields(F& f) {
    Graphic::DeclareFields(f);
    f.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
  }
};

}  // namespace engine
