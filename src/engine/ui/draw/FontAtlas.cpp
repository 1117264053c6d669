/*
 * Finds and parses a TrueType font, then rasterises glyphs on first request into one shared
 * coverage image. Load resolves a name through Find and hands the path to LoadFile, which resets
 * all state before parsing. After that, GetGlyph serves cached entries or bakes new ones, using
 * Place to reserve space in the image. Each change to the pixels or their height raises version_,
 * which is how a consumer learns that its copy is stale.
 */
#include "engine/ui/draw/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

// stb_truetype's implementation lives in libstb; this only declares it.
#include <stb/stb_truetype.h>

namespace engine {

namespace fs = std::filesystem;

// Must stay at one address with bytes unchanged once info is initialised, because info keeps a raw
// pointer into that buffer; holding it by unique_ptr allows ownership to move without moving the
// struct.
struct FontAtlas::Font {
  std::vector<unsigned char> bytes;  // stbtt_fontinfo points into these
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0;       // font units
  int replacementIndex = 0;          // shown for code points the font lacks
};

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph, so linear filtering stays inside it

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Reads the Linux /proc link, so the result does not depend on the working directory; any failure
// gives nullopt and Find skips that search.
std::optional<fs::path> ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path();
}

// The error_code overload keeps an unreadable or missing path from throwing; it simply counts as
// not a file.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

FontAtlas::FontAtlas() { Reset(); }
FontAtlas::~FontAtlas() = default;

std::optional<fs::path> FontAtlas::Find(const std::string& fileName, const fs::path& dataRoot) {
  // A bare file name only: the font must not be a way out of the folders searched.
  if (fileName.empty() || fs::path(fileName).filename() != fs::path(fileName)) return std::nullopt;
  if (!dataRoot.empty() && IsFile(dataRoot / "fonts" / fileName)) return dataRoot / "fonts" / fileName;
  if (auto folder = ExecutableFolder()) {
    // Climbs towards the filesystem root, whose parent_path is itself; that equality is what ends
    // the loop.
    for (fs::path dir = *folder;; dir = dir.parent_path()) {
      fs::path candidate = dir / "data" / "fonts" / fileName;
      if (IsFile(candidate)) return candidate;
      if (dir == dir.parent_path()) break;
    }
  }
  fs::path system = fs::path("/usr/share/fonts/truetype/dejavu") / fileName;
  if (IsFile(system)) return system;
  return std::nullopt;
}

bool FontAtlas::Load(const std::string& fileName, const fs::path& dataRoot) {
  auto file = Find(fileName, dataRoot);
  if (!file) {
    Reset();
    Log::Error(engine::LogCategory::Ui, "UI font ", fileName, " not found (looked in ", (dataRoot / "fonts").string(),
               ", data/fonts above the executable, /usr/share/fonts/truetype/dejavu): texts are not drawn");
    return false;
  }
  std::string error;
  if (!LoadFile(*file, error)) {
    Log::Error(engine::LogCategory::Ui, "UI font ", file->string(), " cannot be used: ", error, "; texts are not drawn");
    return false;
  }
  return true;
}

bool FontAtlas::LoadFile(const fs::path& file, std::string& error) {
  // Resetting first means a failed load leaves no font behind, not the previous one.
  Reset();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  auto font = std::make_unique<Font>();
  font->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // stbtt trusts the tables it reads; the offset check catches empty files and non-fonts
  // before InitFont walks them.
  if (font->bytes.size() < 12 || stbtt_GetFontOffsetForIndex(font->bytes.data(), 0) < 0 ||
      !stbtt_InitFont(&font->info, font->bytes.data(), stbtt_GetFontOffsetForIndex(font->bytes.data(), 0))) {
    error = "not a TrueType font: " + file.string();
    return false;
  }
  int lineGap = 0;
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &lineGap);
  // The pixel scale divides by this extent, so zero must be refused here.
  if (font->ascent - font->descent <= 0) {
    error = "font has no vertical extent: " + file.string();
    return false;
  }
  font->replacementIndex = stbtt_FindGlyphIndex(&font->info, 0xFFFD);
  // Published only after every check has passed, so loaded() never reports a half-initialised
  // font.
  font_ = std::move(font);
  return true;
}

void FontAtlas::Reset() {
  font_.reset();
  glyphs_.clear();
  shelves_.clear();
  height_ = kInitialHeight;
  pixels_.assign(static_cast<size_t>(kWidth) * height_, 0);
  reportedFull_ = false;
  // Incremented rather than zeroed, so a reload can't repeat a version number already seen.
  ++version_;
}

int FontAtlas::BakeSize(float pixelSize) {
  if (!(pixelSize >= 1)) return 1;  // NaN too
  // The inner cap keeps infinity and huge values within lround's range; 18.5 becomes 19, and 300
  // becomes 256.
  return std::min(kMaxBakeSize, static_cast<int>(std::lround(std::min(pixelSize, 1e6f))));
}

FontAtlas::Metrics FontAtlas::metrics(int pixelSize) const {
  if (!font_) return {};
  // The scale maps ascent minus descent onto pixelSize. With ascent 1900, descent -500 and size 24
  // it is 0.01, giving 19 and -5, which span the 24-pixel line.
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixelSize));
  return {font_->ascent * scale, font_->descent * scale, static_cast<float>(pixelSize)};
}

bool FontAtlas::HasGlyph(char32_t codePoint) const {
  return font_ && stbtt_FindGlyphIndex(&font_->info, static_cast<int>(codePoint)) != 0;
}

float FontAtlas::Kerning(const Glyph& left, const Glyph& right, int pixelSize) const {
  if (!font_ || left.index < 0 || right.index < 0) return 0;
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixelSize));
  return stbtt_GetGlyphKernAdvance(&font_->info, left.index, right.index) * scale;
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codePoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxBakeSize);
  // Widening before the shift keeps the size clear of the 32-bit code point, so the two halves
  // can't collide.
  const uint64_t key = static_cast<uint64_t>(pixelSize) << 32 | codePoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  // The entry is inserted before anything can fail, so glyphs without ink or room are cached too
  // and not retried. References into an unordered_map survive rehashing, so ones handed out
  // earlier stay valid as more glyphs arrive.
  Glyph& glyph = glyphs_[key];
  if (!font_ || IsControl(codePoint)) return glyph;
  int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(codePoint));
  // Index 0 is the font's missing-glyph box, which remains the result if the font has no U+FFFD
  // either.
  if (index == 0) index = font_->replacementIndex;
  glyph.index = index;

  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixelSize));
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&font_->info, index, &advance, &leftBearing);
  glyph.advance = advance * scale;
  if (stbtt_IsGlyphEmpty(&font_->info, index)) return glyph;

  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;  // y down from the baseline
  stbtt_GetGlyphBitmapBox(&font_->info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
  const int w = ix1 - ix0, h = iy1 - iy0;
  if (w <= 0 || h <= 0) return glyph;
  glyph.x0 = static_cast<float>(ix0);
  glyph.x1 = static_cast<float>(ix1);
  // Flipping to y up swaps the edges: iy0 = -12 and iy1 = 3 become y0 = -3 and y1 = 12.
  glyph.y0 = static_cast<float>(-iy1);
  glyph.y1 = static_cast<float>(-iy0);

  int x = 0, y = 0;
  // Padding is reserved on both sides, so a 10x14 bitmap takes a 12x16 slot and starts one texel
  // in.
  if (!Place(w + 2 * kPadding, h + 2 * kPadding, x, y)) {
    if (!reportedFull_) {
      Log::Warning(engine::LogCategory::Ui, "UI font atlas full (", kWidth, "x", kMaxHeight, "): new glyphs are not drawn");
      reportedFull_ = true;
    }
    return glyph;
  }
  glyph.atlasX = x + kPadding;
  glyph.atlasY = y + kPadding;
  glyph.width = w;
  glyph.height = h;
  // Rasterises straight into the atlas; the kWidth stride makes each bitmap row land on the next
  // atlas row.
  stbtt_MakeGlyphBitmap(&font_->info, &pixels_[static_cast<size_t>(glyph.atlasY) * kWidth + glyph.atlasX], w, h,
                        kWidth, scale, scale, index);
  ++version_;
  return glyph;
}

// Shelf packing: glyphs of one size are about the same height, so rows of similar height
// waste little and placing is a short scan. A glyph goes on the first shelf tall enough
// (and not much taller) with room left, else on a new shelf, growing the atlas if needed.
bool FontAtlas::Place(int width, int height, int& x, int& y) {
  if (width > kWidth) return false;
  for (Shelf& shelf : shelves_) {
    // The height must be between three quarters of the shelf's and all of it: a shelf 20 high
    // takes glyphs 15 to 20 high.
    if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.cursorX + width <= kWidth) {
      x = shelf.cursorX;
      y = shelf.y;
      shelf.cursorX += width;
      return true;
    }
  }
  // Shelves are stacked without gaps, so the last one's bottom edge is the first free row.
  const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  // Doubles a local copy first, so a glyph that can't fit even at kMaxHeight leaves the atlas
  // untouched. With top 250 and height 30, 256 grows to 512.
  int newHeight = height_;
  while (top + height > newHeight && newHeight < kMaxHeight) newHeight *= 2;
  if (top + height > newHeight) return false;
  if (newHeight != height_) {
    height_ = newHeight;
    pixels_.resize(static_cast<size_t>(kWidth) * height_, 0);  // rows are appended below: nothing moves
    ++version_;
  }
  // The new shelf takes this glyph's height for good, and its cursor starts just past the glyph.
  shelves_.push_back({top, height, width});
  x = 0;
  y = top;
  return true;
}

}  // namespace engine
