// Places the glyphs of a UI text in its rect: one quad per inked glyph, in screen pixels
// (origin bottom-left, y up), with its bitmap's place in the font atlas.
//
//   TextLayout layout;                        // keep it: its buffers are reused
//   std::vector<GlyphQuad> quads;
//   TextBlock block = layout.Build(font, text, graphic.screenRect(), text.pixelFontSize(), quads);
//
// Lines break at '\n' only (no wrapping); each line is placed on its own by alignX, the
// block of lines as a whole by alignY. Lines are pixelSize apart; the first line's ascent
// touches the top of the block. Nothing is shrunk: text wider or taller than its rect
// overflows it on the sides its alignment leaves open. Line starts and baselines sit on
// whole pixels, so glyphs are sampled texel for texel. Same input, same quads.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/draw/FontAtlas.h"

namespace engine {

class Text;

struct GlyphQuad {
  /// Screen pixels, (x0, y0) bottom-left.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  /// Atlas pixels (divide by the atlas size for UVs): (u0, v0) goes with (x0, y0). v counts
  /// atlas rows from the top, so v0 > v1.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/// The size of the laid-out block in pixels: the widest line's advance and lines × line
/// height; lines counts '\n' + 1 (0 for empty text or no font).
struct TextBlock {
  float width = 0, height = 0;
  int lines = 0;
};

class TextLayout {
 public:
  /// Appends the quads of text (UTF-8) drawn at pixelSize (line height in pixels) and
  /// aligned in rect to out. alignX/alignY: 0 = left/bottom, 0.5 = centre, 1 = right/top.
  /// Without a loaded font appends nothing and returns an empty block.
  TextBlock Build(FontAtlas& font, std::string_view text, float pixelSize, float alignX, float alignY,
                  const ScreenRect& rect, std::vector<GlyphQuad>& out);
  /// The same for a Text component in rect, with its alignment and size (pixelSize is its
  /// pixelFontSize(), passed in because the caller usually has the layout at hand).
  TextBlock Build(FontAtlas& font, const Text& text, const ScreenRect& rect, float pixelSize,
                  std::vector<GlyphQuad>& out);

 private:
  struct Line {
    size_t first = 0, end = 0;  // code point range, without the '\n'
    float width = 0;
  };
  std::vector<char32_t> codePoints_;
  std::vector<Line> lines_;
};

}  // namespace engine
