// One TrueType font and the glyphs baked from it so far, packed into one coverage image
// (the atlas) that the UI renderer uploads as a texture.
//
//   FontAtlas font;
//   font.Load("DejaVuSans.ttf", assets.paths().root());   // logs one line when missing
//   const FontAtlas::Glyph& g = font.GetGlyph(U'Ж', font.BakeSize(text.pixelFontSize()));
//
// Glyphs are baked on demand, per code point and pixel size (a size in whole pixels: the
// line height, fontSize × canvas scale, rounded). The atlas keeps its width and grows
// downwards (whole rows are appended), so a glyph's atlas position never changes once baked;
// only the atlas height, and so the normalised v of every glyph, does. Text drawn above
// kMaxBakeSize is baked at kMaxBakeSize and scaled up by the layout.
//
// Code points the font lacks show its replacement glyph (U+FFFD, else the font's "missing"
// box); control characters have no ink and no advance. When the atlas is full at its
// largest size, further glyphs keep their advance but have no bitmap (one log line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FontAtlas {
 public:
  /// The fonts the build ships (copied into <build>/data/fonts).
  static constexpr const char* kDefaultFont = "DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "DejaVuSans-Bold.ttf";
  /// Largest pixel size glyphs are baked at; bigger text scales those up.
  static constexpr int kMaxBakeSize = 256;
  /// The atlas is this wide; its height starts at kInitialHeight and doubles up to kMaxHeight.
  static constexpr int kWidth = 1024;
  static constexpr int kInitialHeight = 256;
  static constexpr int kMaxHeight = 4096;

  struct Glyph {
    /// The glyph's box relative to the pen on the baseline, in pixels, y up (x0 < x1, y0 < y1
    /// unless the glyph has no ink).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    /// Where the pen moves after it, in pixels.
    float advance = 0;
    /// Its bitmap in the atlas, in atlas pixels from the atlas's top-left, rows downwards.
    /// width or height 0: nothing to draw (a space, or no room left).
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    /// The font's glyph index (for kerning); -1 for control characters.
    int index = -1;
    bool hasInk() const { return width > 0 && height > 0; }
  };

  /// Vertical metrics at one pixel size, in pixels: ascent above the baseline (> 0),
  /// descent below it (< 0), and the line height (ascent - descent, the pixel size).
  struct Metrics {
    float ascent = 0, descent = 0, lineHeight = 0;
  };

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// Where fileName is found: dataRoot/fonts/, then data/fonts/ in the executable's folder
  /// or any folder above it (the build's copy), then /usr/share/fonts/truetype/dejavu/.
  /// An empty dataRoot skips the first place. nullopt when it is nowhere.
  static std::optional<std::filesystem::path> Find(const std::string& fileName,
                                                   const std::filesystem::path& dataRoot);
  /// Finds (see Find) and loads fileName. On failure logs one clear line and returns false;
  /// the atlas then stays empty and texts are skipped.
  bool Load(const std::string& fileName, const std::filesystem::path& dataRoot);
  /// Loads a TrueType file; false with the reason in error (the atlas is then unloaded).
  bool LoadFile(const std::filesystem::path& file, std::string& error);
  bool loaded() const { return font_ != nullptr; }

  /// The whole-pixel size glyphs for text of this line height are baked at: rounded, at
  /// least 1, at most kMaxBakeSize.
  static int BakeSize(float pixelSize);
  /// Vertical metrics at a bake size; all zero when not loaded.
  Metrics metrics(int pixelSize) const;
  /// The glyph of codePoint at pixelSize (a BakeSize result), baked now if new. Requires
  /// loaded(). The reference stays valid as long as the atlas (until the next Load).
  const Glyph& GetGlyph(char32_t codePoint, int pixelSize);
  /// Whether the font has a glyph of its own for codePoint (no replacement).
  bool HasGlyph(char32_t codePoint) const;
  /// Extra advance between two glyphs (usually negative or 0), in pixels.
  float Kerning(const Glyph& left, const Glyph& right, int pixelSize) const;

  /// The atlas: kWidth × height() coverage bytes (0..255), rows from the top.
  int width() const { return kWidth; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Counts changes of the atlas pixels (new glyphs, growth); the renderer re-uploads when
  /// it sees a new value.
  uint64_t version() const { return version_; }
  /// Glyphs baked so far (all sizes).
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Font;
  struct Shelf {
    int y = 0, height = 0, cursorX = 0;
  };
  bool Place(int width, int height, int& x, int& y);
  void Reset();

  std::unique_ptr<Font> font_;
  std::unordered_map<uint64_t, Glyph> glyphs_;  // key: pixel size << 32 | code point
  std::vector<uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int height_ = kInitialHeight;
  uint64_t version_ = 0;
  bool reportedFull_ = false;
};

}  // namespace engine
