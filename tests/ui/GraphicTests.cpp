// What the renderer reads from images and texts: fill values kept in range, alignment,
// and UTF-8 text that decodes whatever bytes it holds.
#include <cmath>
#include <limits>

#include "engine/ui/Utf8.h"
#include "ui/UiTestWorld.h"

namespace {

using namespace engine;
using namespace uitest;

using GraphicTest = UiWorld;

// The rows cover a normal value, both ends, one value past each end, NaN and infinity. NaN
// compares false with everything, so it needs its own rule: it reads as 0, while infinity clamps
// to 1 like 7 does.
TEST_F(GraphicTest, FillAmountStaysBetweenZeroAndOne) {
  auto* image = MakeCanvas()->AddComponent<Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);  // a new image shows in full
  const struct {
    float set, read;
  } cases[] = {{0.25f, 0.25f}, {0, 0}, {1, 1}, {-0.5f, 0}, {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) {
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.read) << "set " << c.set;
  }
}

// The limit depends on the method: origin 2 reads as 0 for Horizontal but stays 2 for Radial360. A
// negative origin also reads as 0.
TEST_F(GraphicTest, FillOriginOutsideItsMethodsRangeReadsAsZero) {
  auto* image = MakeCanvas()->AddComponent<Image>();
  const struct {
    FillMethod method;
    int origin, index;
  } cases[] = {{FillMethod::Horizontal, 1, 1}, {FillMethod::Horizontal, 2, 0}, {FillMethod::Vertical, -1, 0},
               {FillMethod::Radial90, 3, 3},   {FillMethod::Radial180, 4, 0},  {FillMethod::Radial360, 2, 2}};
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    EXPECT_EQ(image->fillOriginIndex(), c.index) << "method " << int(c.method) << " origin " << c.origin;
  }
}

// alignX and alignY are fractions of the rect counted from its bottom-left corner, so "Upper"
// gives y = 1 and "Lower" gives y = 0.
TEST_F(GraphicTest, TextAlignmentPlacesTheBlockInItsRect) {
  auto* text = MakeCanvas()->AddComponent<Text>();
  const struct {
    TextAnchor anchor;
    float x, y;
  } cases[] = {{TextAnchor::UpperLeft, 0, 1},      {TextAnchor::UpperCenter, 0.5f, 1},   {TextAnchor::UpperRight, 1, 1},
               {TextAnchor::MiddleLeft, 0, 0.5f},  {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
               {TextAnchor::LowerLeft, 0, 0},      {TextAnchor::LowerCenter, 0.5f, 0},   {TextAnchor::LowerRight, 1, 0}};
  for (const auto& c : cases) {
    text->alignment = c.anchor;
    EXPECT_FLOAT_EQ(text->alignX(), c.x) << int(c.anchor);
    EXPECT_FLOAT_EQ(text->alignY(), c.y) << int(c.anchor);
  }
  text->SetText("Double Kill");
  EXPECT_EQ(text->text, "Double Kill");
  // Any canvas scale times 0 is 0, so the 1 read below can only come from a lower limit.
  text->fontSize = 0;
  EXPECT_FLOAT_EQ(text->pixelFontSize(), 1);  // never a zero-height line
}

// A cut-off but valid prefix becomes one replacement: F0 9F 8E before "A" gives R, A. In E0 80 AF
// the 80 may not follow E0, so each of the three bytes is replaced separately.
TEST(Utf8, DecodesTextAndReplacesEachBrokenSequenceOnce) {
  constexpr char32_t R = kReplacementCharacter;
  const struct {
    const char* name;
    // A std::string with an explicit length keeps the zero byte in the last row; a C string would
    // end after "a".
    std::string bytes;
    std::u32string expected;
    // Kept apart from the expected text because a real U+FFFD decodes to the same character as a
    // replacement, and only this flag tells them apart.
    bool valid;
  } cases[] = {
      {"ascii", "Kill x2", U"Kill x2", true},
      {"two, three and four bytes", "\xC3\xA9\xE2\x96\xB6\xF0\x9F\x8E\xAF", U"\u00E9\u25B6\U0001F3AF", true},
      {"a real U+FFFD", "\xEF\xBF\xBD", U"\uFFFD", true},
      {"stray continuation byte", "a\x80" "b", {U'a', R, U'b'}, false},
      {"truncated at the end", "ok\xE2\x96", {U'o', U'k', R}, false},
      {"truncated before ascii", "\xF0\x9F\x8E" "A", {R, U'A'}, false},
      {"overlong slash", "\xC0\xAF", {R, R}, false},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}, false},
      {"surrogate", "\xED\xA0\x80", {R, R, R}, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, false},
      {"byte FF", "\xFF", {R}, false},
      {"embedded zero", std::string("a\0b", 3), {U'a', U'\0', U'b'}, true},
  };
  for (const auto& c : cases) {
    std::vector<char32_t> out;
    DecodeUtf8(c.bytes, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expected) << c.name;
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
  }
}

}  // namespace
