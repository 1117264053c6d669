// Text layout: how wide a line comes out, where the nine alignments put a block in its rect,
// line breaks, overflow, sizes past the largest bake size, and bad UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/draw/TextLayout.h"

namespace {

using namespace engine;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Box Bounds(const std::vector<GlyphQuad>& quads) {
  Box b;
  for (const GlyphQuad& q : quads) {
    b.x0 = std::min(b.x0, q.x0);
    b.y0 = std::min(b.y0, q.y0);
    b.x1 = std::max(b.x1, q.x1);
    b.y1 = std::max(b.y1, q.y1);
  }
  return b;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(font.Load(FontAtlas::kDefaultFont, std::string(SPLASHRUSH_SOURCE_DIR) + "/data"));
  }
  std::vector<GlyphQuad> Lay(std::string_view text, float px, float alignX, float alignY, ScreenRect rect,
                             TextBlock* block = nullptr) {
    std::vector<GlyphQuad> quads;
    TextBlock b = layout.Build(font, text, px, alignX, alignY, rect, quads);
    if (block) *block = b;
    return quads;
  }

  FontAtlas font;
  TextLayout layout;
  const ScreenRect rect{100, 200, 800, 300};
};

TEST_F(TextLayoutTest, WidthGrowsWithTheTextAndInkedGlyphsGetOneQuadEach) {
  float previous = 0;
  for (std::string text : {"L", "LE", "LEV", "LEVE", "LEVEL", "LEVEL ", "LEVEL 1", "LEVEL 10"}) {
    TextBlock block;
    auto quads = Lay(text, 60, 0, 1, rect, &block);
    EXPECT_GT(block.width, previous) << text;
    EXPECT_EQ(block.lines, 1);
    EXPECT_FLOAT_EQ(block.height, 60);
    previous = block.width;
    EXPECT_EQ(quads.size(), size_t(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }))) << text;
  }
  EXPECT_EQ(Lay("LEVEL 1", 60, 0.5f, 0.5f, rect).size(), 6u);
  // Each quad is a glyph bitmap drawn texel for texel: as big as its atlas rect.
  for (const GlyphQuad& q : Lay("LEVEL 1", 60, 0.5f, 0.5f, rect)) {
    EXPECT_FLOAT_EQ(q.x1 - q.x0, q.u1 - q.u0);
    EXPECT_FLOAT_EQ(q.y1 - q.y0, q.v0 - q.v1);
  }
  TextBlock empty;
  EXPECT_TRUE(Lay("", 60, 0, 0, rect, &empty).empty());
  EXPECT_EQ(empty.lines, 0);
}

TEST_F(TextLayoutTest, TheNineAlignmentsPlaceTheBlockInItsRect) {
  TextBlock block;
  const Box ref = Bounds(Lay("LEVEL 1", 60, 0, 0, rect, &block));  // lower left
  const float freeX = rect.width - block.width, freeY = rect.height - block.height;
  ASSERT_GT(freeX, 0);
  // Lower left: the ink starts within the first glyph's bearing of the rect's corner, the
  // baseline sits a descent above the bottom.
  EXPECT_GE(ref.x0, rect.x);
  EXPECT_LT(ref.x0, rect.x + 10);
  EXPECT_GE(ref.y0, rect.y);
  EXPECT_LT(ref.y0, rect.y + 20);
  for (int a = 0; a < 9; ++a) {
    Text text;
    text.text = "LEVEL 1";
    text.alignment = static_cast<TextAnchor>(a);
    std::vector<GlyphQuad> quads;
    layout.Build(font, text, rect, 60, quads);
    const Box b = Bounds(quads);
    // Whole-pixel snapping moves a block by at most one pixel.
    EXPECT_NEAR(b.x0 - ref.x0, freeX * text.alignX(), 1.0f) << "alignment " << a;
    EXPECT_NEAR(b.y0 - ref.y0, freeY * text.alignY(), 1.0f) << "alignment " << a;
    EXPECT_FLOAT_EQ(b.x1 - b.x0, ref.x1 - ref.x0) << "alignment moves, never reshapes";
  }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndAlignOneByOne) {
  TextBlock block;
  auto quads = Lay("A\nAAA\n\nA", 40, 0.5f, 1, rect, &block);
  EXPECT_EQ(block.lines, 4);
  EXPECT_FLOAT_EQ(block.height, 160);
  ASSERT_EQ(quads.size(), 5u);
  const float w = font.GetGlyph(U'A', 40).advance;
  EXPECT_NEAR(block.width, 3 * w, 3.0f) << "the widest line (kerning aside)";
  // Lines are a line height apart; the empty line still takes its place.
  EXPECT_FLOAT_EQ(quads[0].y0 - quads[1].y0, 40);
  EXPECT_FLOAT_EQ(quads[0].y0 - quads[4].y0, 120);
  // Centred line by line: the single A's sit over the middle A of three.
  EXPECT_NEAR(quads[0].x0, quads[2].x0, 2.0f);
  EXPECT_FLOAT_EQ(quads[0].x0, quads[4].x0);
  // Upper alignment: the first line's ascent touches the top of the rect.
  EXPECT_NEAR(quads[0].y1, rect.y + rect.height - (font.metrics(40).ascent - font.GetGlyph(U'A', 40).y1), 1.0f);
  // A break at the end adds an empty line.
  Lay("AB\n", 40, 0, 0, rect, &block);
  EXPECT_EQ(block.lines, 2);
}

TEST_F(TextLayoutTest, TextOverflowsItsRectUnshrunk) {
  const std::string longText = "THIS LINE IS FAR TOO LONG FOR A RECT THIS SMALL";
  const ScreenRect small{500, 500, 100, 50};
  TextBlock block;
  const Box b = Bounds(Lay(longText, 40, 0.5f, 0.5f, small, &block));
  const Box wide = Bounds(Lay(longText, 40, 0.5f, 0.5f, {0, 0, 4000, 4000}));
  EXPECT_GT(block.width, small.width);
  EXPECT_FLOAT_EQ(b.x1 - b.x0, wide.x1 - wide.x0);
  EXPECT_FLOAT_EQ(b.y1 - b.y0, wide.y1 - wide.y0);
  EXPECT_LT(b.x0, small.x);
  EXPECT_GT(b.x1, small.x + small.width);
  EXPECT_NEAR((b.x0 + b.x1) / 2, small.x + small.width / 2, 20.0f) << "centred, spilling on both sides";
}

TEST_F(TextLayoutTest, SizesAboveTheLargestBakeScaleTheBakedGlyphs) {
  TextBlock atMax, twice;
  const Box a = Bounds(Lay("H", FontAtlas::kMaxBakeSize, 0, 0, rect, &atMax));
  const Box b = Bounds(Lay("H", 2 * FontAtlas::kMaxBakeSize, 0, 0, rect, &twice));
  EXPECT_FLOAT_EQ(twice.height, 2 * atMax.height);
  EXPECT_NEAR(twice.width, 2 * atMax.width, 1e-3);
  EXPECT_NEAR(b.y1 - b.y0, 2 * (a.y1 - a.y0), 1e-3);
  // Fractional sizes below it draw at the rounded size.
  TextBlock frac;
  Lay("H", 40.3f, 0, 0, rect, &frac);
  EXPECT_FLOAT_EQ(frac.height, 40);
}

TEST_F(TextLayoutTest, BadUtf8AndMissingGlyphsStillLayOut) {
  TextBlock block;
  auto quads = Lay("A\xFF\xC0\x80Z\xE4\xB8\xAD", 30, 0, 0, rect, &block);  // bad bytes, then a CJK glyph
  // A, U+FFFD, U+FFFD U+FFFD (overlong), Z, the CJK glyph shown as U+FFFD.
  EXPECT_EQ(quads.size(), 6u);
  EXPECT_GT(block.width, 0);
}

TEST_F(TextLayoutTest, SameInputSameQuads) {
  const std::string text = "Счёт: 1234\nLEVEL 7 — Ünïcödé";
  auto first = Lay(text, 37, 0.5f, 0.5f, rect);
  font.GetGlyph(U'W', 80);  // baking other glyphs in between moves nothing already baked
  auto second = Lay(text, 37, 0.5f, 0.5f, rect);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x0, second[i].x0);
    EXPECT_EQ(first[i].y1, second[i].y1);
    EXPECT_EQ(first[i].u0, second[i].u0);
    EXPECT_EQ(first[i].v0, second[i].v0);
  }
}

TEST(TextLayoutNoFont, LaysOutNothing) {
  FontAtlas font;
  TextLayout layout;
  std::vector<GlyphQuad> quads;
  TextBlock block = layout.Build(font, "LEVEL 1", 40, 0, 0, {0, 0, 100, 100}, quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(block.lines, 0);
}

}  // namespace
