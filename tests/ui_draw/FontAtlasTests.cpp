// The font atlas: finding the shipped font, baking Latin, Latin-1 and Cyrillic glyphs on
// demand, code points the font lacks, and an atlas that grows without moving what it holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/draw/FontAtlas.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Checks the glyph atlas by asking it for glyphs and then reading back its positions, metrics and
// raw pixels. Tests on the fixture each get a newly loaded font, so nothing baked by one test
// shows up in the next; the others build their own atlas or call static functions. GetGlyph bakes
// as a side effect, so the order of calls matters: counts, heights and versions are read before
// the requests that change them.
const fs::path kDataRoot = fs::path(SPLASHRUSH_SOURCE_DIR) / "data";

// Collects log lines (and keeps stderr quiet) while it lives.
class LogCapture {
 public:
  // The sink's lambda holds this, so the object must stay at its address until the destructor
  // removes the sink.
  LogCapture() {
    Log::SetStderr(false);
    id_ = Log::AddSink([this](LogLevel level, std::string_view line) {
      // The line is only a view, so it is copied into an owned string. Lower levels are dropped,
      // which lets tests count warnings by counting lines.
      if (level >= LogLevel::Warning) lines.emplace_back(line);
    });
  }
  // Turns stderr on outright instead of restoring an earlier setting, so captures are not meant to
  // be nested.
  ~LogCapture() {
    Log::RemoveSink(id_);
    Log::SetStderr(true);
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

class FontAtlasTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so tests can take a loaded font for
  // granted.
  void SetUp() override { ASSERT_TRUE(font.Load(FontAtlas::kDefaultFont, kDataRoot)) << "DejaVuSans.ttf not found"; }

  // Sum of the glyph's coverage in the atlas.
  long Coverage(const FontAtlas::Glyph& g) const {
    long sum = 0;
    // Pixels are stored row by row, width() entries to a row. Widening y first keeps the index
    // arithmetic out of int.
    for (int y = g.atlasY; y < g.atlasY + g.height; ++y)
      for (int x = g.atlasX; x < g.atlasX + g.width; ++x) sum += font.pixels()[size_t(y) * font.width() + x];
    return sum;
  }

  FontAtlas font;
};

TEST(FontAtlasFind, LooksInTheDataFolderFirstThenTheBuildThenTheSystem) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("ui_draw_fonts_" + std::to_string(::getpid()));
  fs::create_directories(root / "fonts");
  auto system = FontAtlas::Find(FontAtlas::kDefaultFont, "");
  ASSERT_TRUE(system) << "no DejaVuSans.ttf in the build's data/fonts or the system";
  fs::copy_file(*system, root / "fonts" / FontAtlas::kDefaultFont);

  auto inData = FontAtlas::Find(FontAtlas::kDefaultFont, root);
  ASSERT_TRUE(inData);
  // The same file name also exists where the first search found it, so an equal path proves that
  // the given root wins.
  EXPECT_EQ(*inData, root / "fonts" / FontAtlas::kDefaultFont);
  // The build's copy beats the system's: the test binary sits below the build folder.
  EXPECT_NE(system->string().find("/data/fonts/"), std::string::npos) << *system;
  EXPECT_FALSE(FontAtlas::Find("NoSuchFont.ttf", root));
  // The path leads to the copy made above, so a failure means the name was refused, not that the
  // file is missing.
  EXPECT_FALSE(FontAtlas::Find("../fonts/DejaVuSans.ttf", root)) << "a font name is a bare file name";
  EXPECT_FALSE(FontAtlas::Find("", root));
  fs::remove_all(root);
}

TEST(FontAtlasLoad, AMissingOrBrokenFontLogsOnceAndDrawsNothing) {
  LogCapture log;
  FontAtlas font;
  EXPECT_FALSE(font.Load("NoSuchFont.ttf", kDataRoot));
  EXPECT_FALSE(font.loaded());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("NoSuchFont.ttf"), std::string::npos) << log.lines[0];

  const fs::path junk = fs::temp_directory_path() / ("ui_draw_junk_" + std::to_string(::getpid()) + ".ttf");
  // The explicit length of 12 is needed because a string built from the literal alone would end at
  // its first zero byte.
  for (const std::string& bytes : {std::string(), std::string("not a font at all, just text"),
                                   std::string("\0\1\0\0\0\x40\0\0\0\0\0\0", 12)}) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // LoadFile reads them. Opening it also truncates what the previous case wrote.
    std::ofstream(junk, std::ios::binary) << bytes;
    std::string error;
    EXPECT_FALSE(font.LoadFile(junk, error)) << bytes.size() << " bytes";
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(font.loaded());
  }
  fs::remove(junk);
  // Unloaded, glyphs are empty rather than a crash.
  EXPECT_FALSE(font.GetGlyph(U'A', 20).hasInk());
  EXPECT_EQ(font.metrics(20).lineHeight, 0);
}

TEST_F(FontAtlasTest, BakesLatinLatin1AndCyrillicOnDemand) {
  EXPECT_EQ(font.glyphCount(), 0u) << "nothing is baked before it is asked for";
  // Wrapping the literal in a string drops its terminating zero, which a loop over the bare array
  // would also visit.
  for (char32_t c : std::u32string(U"AZaz09!?ÄéßñÆПриветЖЁщЯ")) {
    EXPECT_TRUE(font.HasGlyph(c)) << std::hex << uint32_t(c);
    const FontAtlas::Glyph& g = font.GetGlyph(c, 32);
    ASSERT_TRUE(g.hasInk()) << std::hex << uint32_t(c);
    EXPECT_GT(g.advance, 0);
    EXPECT_LT(g.x0, g.x1);
    EXPECT_LT(g.y0, g.y1);
    EXPECT_GT(Coverage(g), 255 * 4) << "the bitmap was written into the atlas";
    EXPECT_LE(g.atlasX + g.width, font.width());
    EXPECT_LE(g.atlasY + g.height, font.height());
  }
  // Asked again, the same glyph; at another size, a new one of a different size.
  const FontAtlas::Glyph& zhe = font.GetGlyph(U'Ж', 32);
  // Comparing addresses shows a cached entry is returned. zhe is read again after the 64 pixel
  // bake, so references must survive later bakes.
  EXPECT_EQ(&zhe, &font.GetGlyph(U'Ж', 32));
  const FontAtlas::Glyph& bigZhe = font.GetGlyph(U'Ж', 64);
  EXPECT_NE(&zhe, &bigZhe);
  EXPECT_NEAR(bigZhe.advance, 2 * zhe.advance, 1.0f);
  // A space advances but has nothing to draw; a control character does neither.
  EXPECT_FALSE(font.GetGlyph(U' ', 32).hasInk());
  EXPECT_GT(font.GetGlyph(U' ', 32).advance, 0);
  EXPECT_EQ(font.GetGlyph(U'\t', 32).advance, 0);
  const FontAtlas::Metrics m = font.metrics(32);
  EXPECT_NEAR(m.ascent - m.descent, 32, 1e-3);
}

TEST_F(FontAtlasTest, CodePointsTheFontLacksShowTheReplacementGlyph) {
  const FontAtlas::Glyph& replacement = font.GetGlyph(0xFFFD, 24);
  ASSERT_TRUE(replacement.hasInk());
  for (char32_t c : {char32_t(0x4E2D) /* CJK */, char32_t(0xE000) /* private use */, char32_t(0x10FFFF),
                     char32_t(0xAC00) /* Hangul */}) {
    EXPECT_FALSE(font.HasGlyph(c)) << std::hex << uint32_t(c);
    const FontAtlas::Glyph& g = font.GetGlyph(c, 24);
    EXPECT_TRUE(g.hasInk()) << std::hex << uint32_t(c);
    EXPECT_EQ(g.advance, replacement.advance);
    // An equal index shows it is the same glyph of the font, not just one of equal width.
    EXPECT_EQ(g.index, replacement.index);
  }
}

TEST_F(FontAtlasTest, GrowsDownwardsWithoutMovingBakedGlyphs) {
  const FontAtlas::Glyph& first = font.GetGlyph(U'Q', 200);
  // Copied because first refers to the live entry; comparing that with itself later would prove
  // nothing.
  const int x = first.atlasX, y = first.atlasY;
  const long coverage = Coverage(first);
  const int startHeight = font.height();
  const uint64_t version = font.version();
  for (char32_t c = U'A'; c <= U'z'; ++c) font.GetGlyph(c, 200);
  EXPECT_GT(font.height(), startHeight);
  EXPECT_GT(font.version(), version);
  EXPECT_EQ(font.width(), FontAtlas::kWidth);
  // The width stays fixed and only rows are added, so an old pixel keeps its index y * width + x.
  EXPECT_EQ(font.pixels().size(), size_t(font.width()) * font.height());
  EXPECT_EQ(first.atlasX, x);
  EXPECT_EQ(first.atlasY, y);
  EXPECT_EQ(Coverage(first), coverage);
}

TEST_F(FontAtlasTest, AFullAtlasKeepsAdvancesAndSaysSoOnce) {
  LogCapture log;
  // The Cyrillic block at four of the largest sizes: far more than fits.
  int dropped = 0;
  // Each size bakes its own bitmap, so this asks for 4 * 96 = 384 glyphs.
  for (int size : {256, 250, 244, 238})
    for (char32_t c = 0x400; c < 0x460; ++c) {
      const FontAtlas::Glyph& g = font.GetGlyph(c, size);
      EXPECT_GT(g.advance, 0);
      // No ink although the font has the character means that the bitmap found no room.
      if (!g.hasInk() && font.HasGlyph(c)) ++dropped;
    }
  EXPECT_EQ(font.height(), FontAtlas::kMaxHeight);
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

// Rounding comes before the lower limit: 0.2 rounds to 0 and is raised to 1. NaN also gives 1.
TEST(FontAtlasBakeSize, RoundsAndClampsThePixelSize) {
  struct Case {
    float pixels;
    int bake;
  };
  for (Case c : {Case{40, 40}, {40.4f, 40}, {40.6f, 41}, {0.2f, 1}, {-5, 1}, {std::nanf(""), 1},
                 {1e30f, FontAtlas::kMaxBakeSize}, {300, FontAtlas::kMaxBakeSize}})
    EXPECT_EQ(FontAtlas::BakeSize(c.pixels), c.bake) << c.pixels;
}

}  // namespace
