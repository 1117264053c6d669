/*
 * Turns a string into positioned glyph quads in two passes over the same code points. The first
 * pass measures each line, because alignment needs the line widths and the block height before a
 * glyph can be placed; the second walks the glyphs again with the same advances and kerning and
 * appends the quads. The decoded text and the line ranges live in members, which each call clears
 * and refills.
 */
#include "engine/ui/draw/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

TextBlock TextLayout::Build(FontAtlas& font, const Text& text, const ScreenRect& rect, float pixelSize,
                            std::vector<GlyphQuad>& out) {
  return Build(font, text.text, pixelSize, text.alignX(), text.alignY(), rect, out);
}

TextBlock TextLayout::Build(FontAtlas& font, std::string_view text, float pixelSize, float alignX, float alignY,
                            const ScreenRect& rect, std::vector<GlyphQuad>& out) {
  if (!font.loaded() || text.empty()) return {};
  const int bake = FontAtlas::BakeSize(pixelSize);
  // Up to the largest bake size text is drawn at its rounded size, texel for texel; above
  // it the baked glyphs are scaled.
  const float drawSize = pixelSize > FontAtlas::kMaxBakeSize ? std::min(pixelSize, 1e5f) : static_cast<float>(bake);
  // Baked metrics, advances and kerning are multiplied by this to get screen pixels: 1 when drawn
  // at the bake size, 1.5 for a bake of 64 drawn at 96.
  const float factor = drawSize / bake;
  const FontAtlas::Metrics metrics = font.metrics(bake);

  codePoints_.clear();
  DecodeUtf8(text, codePoints_);
  lines_.clear();
  // There is at least one line from the start, so back() below is valid. "ab\nc" becomes the
  // ranges [0, 2) and [3, 4); a trailing '\n' leaves an empty last line that still counts in the
  // height.
  lines_.push_back({});
  for (size_t i = 0; i < codePoints_.size(); ++i) {
    if (codePoints_[i] == U'\n') {
      lines_.back().end = i;
      lines_.push_back({i + 1, i + 1, 0});
    }
  }
  lines_.back().end = codePoints_.size();

  TextBlock block;
  block.lines = static_cast<int>(lines_.size());
  block.height = block.lines * drawSize;
  for (Line& line : lines_) {
    float pen = 0;
    // Starts afresh on each line, so no kerning is applied across a line break.
    const FontAtlas::Glyph* previous = nullptr;
    for (size_t i = line.first; i < line.end; ++i) {
      const FontAtlas::Glyph& glyph = font.GetGlyph(codePoints_[i], bake);
      if (previous) pen += font.Kerning(*previous, glyph, bake) * factor;
      pen += glyph.advance * factor;
      previous = &glyph;
    }
    line.width = pen;
    block.width = std::max(block.width, pen);
  }

  // Top edge of the block, y up. A rect at y 100 of height 50 with a 20 pixel block centred gives
  // 100 + 15 + 20 = 135.
  const float blockTop = rect.y + (rect.height - block.height) * alignY + block.height;
  for (size_t n = 0; n < lines_.size(); ++n) {
    const Line& line = lines_[n];
    const float startX = std::round(rect.x + (rect.width - line.width) * alignX);
    const float baseline = std::round(blockTop - metrics.ascent * factor - static_cast<float>(n) * drawSize);
    float pen = 0;
    const FontAtlas::Glyph* previous = nullptr;
    for (size_t i = line.first; i < line.end; ++i) {
      const FontAtlas::Glyph& glyph = font.GetGlyph(codePoints_[i], bake);
      if (previous) pen += font.Kerning(*previous, glyph, bake) * factor;
      previous = &glyph;
      if (glyph.hasInk()) {
        // Only this copy of the pen is rounded, so rounding errors do not add up: advances of 7.4
        // put the next glyphs at 7 and 15, not 7 and 14.
        const float originX = startX + std::round(pen);
        GlyphQuad q;
        q.x0 = originX + glyph.x0 * factor;
        q.x1 = originX + glyph.x1 * factor;
        q.y0 = baseline + glyph.y0 * factor;
        q.y1 = baseline + glyph.y1 * factor;
        q.u0 = static_cast<float>(glyph.atlasX);
        q.u1 = static_cast<float>(glyph.atlasX + glyph.width);
        q.v0 = static_cast<float>(glyph.atlasY + glyph.height);
        q.v1 = static_cast<float>(glyph.atlasY);
        out.push_back(q);
      }
      pen += glyph.advance * factor;
    }
  }
  return block;
}

}  // namespace engine
