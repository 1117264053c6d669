#include "engine/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Fields.h"  // each pattern's keys are declared fields: typed reads at JSON paths
#include "engine/data/DataPaths.h"
#include "engine/data/JsonFile.h"
#include "engine/render/IconShapes.h"

namespace engine {
namespace {

constexpr int kMinSize = 8, kMaxSize = 512;
// Fractal value noise stays near its middle; this spreads it over most of 0..1.
constexpr float kNoiseContrast = 2.2f;

constexpr Color Hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Collects a description's problems at their JSON paths. Textures declare no object
// references or templates, so the loader never asks for those.
class DescriptionReader final : public LoadContext {
 public:
  void Error(std::string message) override { problems.Add({"", path_.empty() ? "/" : path_, std::move(message)}); }
  void ResolveLater(std::string, std::function<void(GameObject*)>, std::function<bool(GameObject*)>,
                    std::string) override {
    Error("object references mean nothing in a texture");
  }
  GameObject* Template(const std::string&) override {
    Error("templates mean nothing in a texture");
    return nullptr;
  }

  void ErrorAt(std::string_view key, std::string message) {
    Scope s(*this, key);
    Error(std::move(message));
  }
  /// Reports key unless lo <= value <= hi; says whether it is in range.
  template <class V>
  bool Range(std::string_view key, V value, V lo, V hi) {
    if (value >= lo && value <= hi) return true;
    ErrorAt(key, "must be from " + Format(lo) + " to " + Format(hi) + ", got " + Format(value));
    return false;
  }

  LoadErrors problems;

 private:
  template <class V>
  static std::string Format(V v) {
    if constexpr (std::is_integral_v<V>) {
      return std::to_string(v);
    } else {
      std::string s = std::to_string(v);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    }
  }
};

// --- seeded noise ---------------------------------------------------------------------------

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

float Hash01(uint32_t a, uint32_t b, uint32_t c) { return static_cast<float>(Hash(a, b, c) >> 8) / 16777216.0f; }

uint32_t Wrap(int i, int period) {
  // Lattice corners of a texture lie within two periods: no division for those.
  if (i >= 0 && i < 2 * period) return static_cast<uint32_t>(i < period ? i : i - period);
  const int m = i % period;
  return static_cast<uint32_t>(m < 0 ? m + period : m);
}

// Fractal value noise across a size × size texture (x, y in texels), in 0..1: octaves on
// lattices that repeat every periodU × periodV cells (so noise sampled over exactly one
// period tiles), each twice as fine and half as strong as the last. Each octave's lattice
// values are drawn once, when it has no more cells than the texture has texels: a texel
// then costs table reads rather than four hashes an octave.
class NoiseField {
 public:
  NoiseField(int size, int periodU, int periodV, int octaves, uint32_t seed) : size_(static_cast<float>(size)) {
    for (int o = 0; o < octaves; ++o) {
      Octave& oct = octaves_.emplace_back(Octave{periodU << o, periodV << o, seed + static_cast<uint32_t>(o) * 0x9E37u, {}});
      const auto cells = static_cast<long long>(oct.periodU) * oct.periodV;
      if (cells > static_cast<long long>(size) * size) continue;
      oct.lattice.resize(static_cast<size_t>(cells));
      for (int j = 0; j < oct.periodV; ++j)
        for (int i = 0; i < oct.periodU; ++i)
          oct.lattice[static_cast<size_t>(j) * static_cast<size_t>(oct.periodU) + static_cast<size_t>(i)] =
              Hash01(static_cast<uint32_t>(i), static_cast<uint32_t>(j), oct.seed);
    }
  }

  float At(float x, float y) const {
    float sum = 0, weight = 0, amplitude = 1;
    for (const Octave& o : octaves_) {
      sum += amplitude * o.At(x / size_ * static_cast<float>(o.periodU), y / size_ * static_cast<float>(o.periodV));
      weight += amplitude;
      amplitude *= 0.5f;
    }
    return sum / weight;
  }

 private:
  struct Octave {
    int periodU, periodV;
    uint32_t seed;
    std::vector<float> lattice;  // row by row; empty: hashed when read

    float Corner(int i, int j) const {
      const uint32_t u = Wrap(i, periodU), v = Wrap(j, periodV);
      return lattice.empty() ? Hash01(u, v, seed) : lattice[v * static_cast<uint32_t>(periodU) + u];
    }
    float At(float u, float v) const {
      const float fu = std::floor(u), fv = std::floor(v);
      const int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
      auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
      const float tu = smooth(u - fu), tv = smooth(v - fv);
      const float bottom = std::lerp(Corner(iu, iv), Corner(iu + 1, iv), tu);
      const float top = std::lerp(Corner(iu, iv + 1), Corner(iu + 1, iv + 1), tu);
      return std::lerp(bottom, top, tv);
    }
  };
  float size_;
  std::vector<Octave> octaves_;
};

float Stretched(float noise) { return std::clamp((noise - 0.5f) * kNoiseContrast + 0.5f, 0.0f, 1.0f); }

// --- cells along one axis -------------------------------------------------------------------

// Where texel t lies among count cells across size texels; cells differ by at most one
// texel in length when count does not divide size.
struct Cell {
  int index, offset, length;
};

Cell CellAt(int t, int count, int size) {
  const int index = t * count / size;
  const int start = (index * size + count - 1) / count;
  const int end = ((index + 1) * size + count - 1) / count;
  return {index, t - start, end - start};
}

// Whether a line width texels wide, centred on the cell's borders, covers the texel. The
// line at texel 0 straddles the texture's edge, so it continues when the texture repeats.
bool OnBorder(Cell c, int width) { return c.offset < (width + 1) / 2 || c.offset >= c.length - width / 2; }

// --- patterns -------------------------------------------------------------------------------
// Each: its keys with defaults (DeclareFields), Check (ranges that depend on the size, run
// once the size is known to be valid) and At (the colour of texel x, y).

struct Common {
  std::string pattern;
  int size = 128;
  std::vector<Color> colors;
  int seed = 1;
  float mottle = 0;

  template <class F>
  static void DeclareCommon(F& f) {
    f.Field("pattern", &Common::pattern)
        .Field("size", &Common::size)
        .Field("colors", &Common::colors)
        .Field("seed", &Common::seed)
        .Field("mottle", &Common::mottle);
  }
  /// Reports what is wrong with the shared keys; true when the size can be built on.
  bool CheckCommon(DescriptionReader& r, size_t minColors) const {
    if (colors.size() < minColors)
      r.ErrorAt("colors", "needs at least " + std::to_string(minColors) + (minColors == 1 ? " colour" : " colours") +
                              ", got " + std::to_string(colors.size()));
    r.Range("mottle", mottle, 0.0f, 1.0f);
    if (size >= kMinSize && size <= kMaxSize && (size & (size - 1)) == 0) return true;
    r.ErrorAt("size", "must be a power of two from 8 to 512, got " + std::to_string(size));
    return false;
  }
  /// One of the colours for cell (i, j), the same for the same seed.
  Color Pick(int i, int j) const {
    return colors[Hash(static_cast<uint32_t>(i), static_cast<uint32_t>(j), static_cast<uint32_t>(seed)) % colors.size()];
  }
  NoiseField MottleNoise() const { return NoiseField(size, 4, 4, 4, static_cast<uint32_t>(seed) ^ 0xB0770E5u); }
  float MottleAt(const NoiseField& noise, int x, int y) const {
    const float n = noise.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    return 1.0f + mottle * (Stretched(n) - 0.5f);
  }
};

struct Tiles : Common {
  int cells = 8;
  Color grout = Hex(0x6E6252);
  int groutWidth = 2;

  Tiles() { colors = {Hex(0xC9B79C), Hex(0xA8957A)}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("cells", &Tiles::cells).Field("grout", &Tiles::grout).Field("groutWidth", &Tiles::groutWidth);
  }
  void Check(DescriptionReader& r) const {
    if (r.Range("cells", cells, 1, size / 2)) r.Range("groutWidth", groutWidth, 0, size / cells - 1);
  }
  Color At(int x, int y) const {
    const Cell cx = CellAt(x, cells, size), cy = CellAt(y, cells, size);
    if (OnBorder(cx, groutWidth) || OnBorder(cy, groutWidth)) return grout;
    return Pick(cx.index, cy.index);
  }
};

struct Planks : Common {
  int boards = 4, boardsPerRow = 2;
  Color gap = Hex(0x4A3220);
  int gapWidth = 1;
  float grain = 0.35f;

  Planks() { colors = {Hex(0xA8743E), Hex(0x9C6A37), Hex(0xB27E48)}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("boards", &Planks::boards)
        .Field("boardsPerRow", &Planks::boardsPerRow)
        .Field("gap", &Planks::gap)
        .Field("gapWidth", &Planks::gapWidth)
        .Field("grain", &Planks::grain);
  }
  void Check(DescriptionReader& r) const {
    const bool counts = r.Range("boards", boards, 1, size / 4) & r.Range("boardsPerRow", boardsPerRow, 1, size / 4);
    if (counts) r.Range("gapWidth", gapWidth, 0, size / std::max(boards, boardsPerRow) - 1);
    r.Range("grain", grain, 0.0f, 1.0f);
  }
  void Prepare() { grainNoise_.emplace(size, 2, boards * 6, 3, static_cast<uint32_t>(seed) ^ 0x9A41u); }
  Color At(int x, int y) const {
    const Cell row = CellAt(y, boards, size);
    // Each row's joints sit at a seeded offset, so they never line up as tiles' would.
    const int shift = static_cast<int>(Hash(static_cast<uint32_t>(row.index), 0x51A7u, static_cast<uint32_t>(seed)) %
                                       static_cast<uint32_t>(size));
    const int along = (x + shift) % size;
    const Cell board = CellAt(along, boardsPerRow, size);
    if (OnBorder(row, gapWidth) || OnBorder(board, gapWidth)) return gap;
    return Shade(Pick(board.index, row.index), 1.0f - grain * Grain(along, y, board.index + row.index * boardsPerRow));
  }
  // Fine streaks along the boards: noise stretched along u, shifted per board so that
  // neighbours differ, folded into rings; 0 (light) .. 1 (dark).
  float Grain(int along, int y, int boardId) const {
    const float offset = Hash01(static_cast<uint32_t>(boardId), 0x6A1Bu, static_cast<uint32_t>(seed)) * static_cast<float>(size);
    const float n = grainNoise_->At(static_cast<float>(along) + 0.5f + offset, static_cast<float>(y) + 0.5f);
    const float rings = 0.5f + 0.5f * std::sin(n * 2.0f * std::numbers::pi_v<float> * 5.0f);
    return rings * rings;
  }

  std::optional<NoiseField> grainNoise_;
};

struct Stripes : Common {
  float angle = 45;
  int repeats = 4;
  std::vector<float> widths;

  Stripes() { colors = {Hex(0xE8E2D0), Hex(0xC23B32)}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("angle", &Stripes::angle).Field("repeats", &Stripes::repeats).Field("widths", &Stripes::widths);
  }
  void Check(DescriptionReader& r) const {
    r.Range("repeats", repeats, 1, size / 4);
    if (!widths.empty() && widths.size() != colors.size())
      r.ErrorAt("widths", "needs one width per colour (" + std::to_string(colors.size()) + "), got " +
                              std::to_string(widths.size()));
    for (size_t i = 0; i < widths.size(); ++i)
      if (!(widths[i] > 0) || !std::isfinite(widths[i])) r.ErrorAt("widths/" + std::to_string(i), "must be above 0");
  }
  void Prepare() {
    // Whole numbers of cycles along u and v make the bands meet themselves across the edges.
    const double normal = (static_cast<double>(angle) + 90.0) * std::numbers::pi / 180.0;
    cyclesU_ = static_cast<double>(std::lround(repeats * std::cos(normal)));
    cyclesV_ = static_cast<double>(std::lround(repeats * std::sin(normal)));
    double total = 0;
    for (size_t i = 0; i < colors.size(); ++i) total += widths.empty() ? 1.0 : widths[i];
    double edge = 0;
    for (size_t i = 0; i < colors.size(); ++i) edges_.push_back(edge += (widths.empty() ? 1.0 : widths[i]) / total);
  }
  Color At(int x, int y) const {
    // Four samples per texel soften the steps of slanted bands.
    Color sum = Color::clear();
    for (double sy : {0.25, 0.75})
      for (double sx : {0.25, 0.75}) sum = sum + Band((x + sx) * cyclesU_ + (y + sy) * cyclesV_);
    return sum * 0.25f;
  }
  Color Band(double cycles) const {
    double phase = cycles / size;
    phase -= std::floor(phase);
    const auto band = std::upper_bound(edges_.begin(), edges_.end(), phase) - edges_.begin();
    return colors[std::min(static_cast<size_t>(band), colors.size() - 1)];
  }

 private:
  double cyclesU_ = 0, cyclesV_ = 0;
  std::vector<double> edges_;  // upper end of each colour's band within one cycle, 0..1
};

struct Bricks : Common {
  int rows = 8, bricksPerRow = 4;
  Color mortar = Hex(0xD8D0C0);
  int mortarWidth = 2;

  Bricks() { colors = {Hex(0xA4553D), Hex(0x94503A), Hex(0xB0634A)}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("rows", &Bricks::rows)
        .Field("bricksPerRow", &Bricks::bricksPerRow)
        .Field("mortar", &Bricks::mortar)
        .Field("mortarWidth", &Bricks::mortarWidth);
  }
  void Check(DescriptionReader& r) const {
    bool counts = r.Range("rows", rows, 2, size / 4) & r.Range("bricksPerRow", bricksPerRow, 1, size / 4);
    if (rows % 2 != 0) {
      r.ErrorAt("rows", "must be even, so the bond continues across the edge, got " + std::to_string(rows));
      counts = false;
    }
    if (counts) r.Range("mortarWidth", mortarWidth, 0, size / std::max(rows, bricksPerRow) - 1);
  }
  Color At(int x, int y) const {
    const Cell row = CellAt(y, rows, size);
    const int shift = row.index % 2 == 1 ? size / (2 * bricksPerRow) : 0;
    const Cell brick = CellAt((x + shift) % size, bricksPerRow, size);
    if (OnBorder(row, mortarWidth) || OnBorder(brick, mortarWidth)) return mortar;
    return Pick(brick.index, row.index);
  }
};

struct Checker : Common {
  int cells = 8;

  Checker() { colors = {Hex(0xF2F2F2), Hex(0x3A3A3A)}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("cells", &Checker::cells);
  }
  void Check(DescriptionReader& r) const {
    if (r.Range("cells", cells, 1, size / 2) && cells % static_cast<int>(colors.size()) != 0)
      r.ErrorAt("cells", "must be a multiple of the number of colours (" + std::to_string(colors.size()) +
                             "), so they alternate across the edge, got " + std::to_string(cells));
  }
  Color At(int x, int y) const {
    const int i = CellAt(x, cells, size).index + CellAt(y, cells, size).index;
    return colors[static_cast<size_t>(i) % colors.size()];
  }
};

struct Noise : Common {
  int scale = 4, octaves = 4;

  Noise() { colors = {Hex(0x8C9097), Hex(0xB5BAC1)}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("scale", &Noise::scale).Field("octaves", &Noise::octaves);
  }
  void Check(DescriptionReader& r) const {
    r.Range("scale", scale, 1, size / 4);
    r.Range("octaves", octaves, 1, 6);
  }
  void Prepare() { noise_.emplace(size, scale, scale, octaves, static_cast<uint32_t>(seed)); }
  Color At(int x, int y) const {
    const float n = noise_->At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    const float along = Stretched(n) * static_cast<float>(colors.size() - 1);
    const size_t low = std::min(static_cast<size_t>(along), colors.size() - 2);
    return Color::Lerp(colors[low], colors[low + 1], along - static_cast<float>(low));
  }

  std::optional<NoiseField> noise_;
};

// A paint splat's outline, as an alpha mask for decals: a blob whose radius wobbles with a
// few seeded harmonics, droplets flung round it and, optionally, runs trailing one way.
// The colour is the first of "colors" everywhere; alpha is 1 inside, 0 outside, over a
// soft edge kEdgeTexels wide. Nothing reaches the two outermost texels, so it repeats cleanly.
struct Splat : Common {
  float radius = 0.28f;    // of the side
  float wobble = 0.2f;     // how far the edge swings, of the radius
  int harmonics = 5;       // waves round the edge
  int droplets = 5;
  int drips = 0;           // runs trailing towards dripAngle
  float dripAngle = 270;   // degrees from the u axis (270: towards v = 0)
  float dripLength = 0.2f;  // of the side: the longest run beyond the blob's edge

  static constexpr float kEdgeTexels = 1.5f;
  static constexpr float kMaxReach = 0.45f;  // of the side: how far from the centre the blob may reach

  Splat() { colors = {Color::white()}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("radius", &Splat::radius)
        .Field("wobble", &Splat::wobble)
        .Field("harmonics", &Splat::harmonics)
        .Field("droplets", &Splat::droplets)
        .Field("drips", &Splat::drips)
        .Field("dripAngle", &Splat::dripAngle)
        .Field("dripLength", &Splat::dripLength);
  }
  void Check(DescriptionReader& r) const {
    const bool round = r.Range("radius", radius, 0.05f, 0.4f) & r.Range("wobble", wobble, 0.0f, 0.6f);
    if (round && radius * (1 + wobble) > kMaxReach + 1e-5f)  // the limit itself is allowed
      r.ErrorAt("wobble", "radius × (1 + wobble) must be at most 0.45, so the splat keeps clear of the edge");
    r.Range("harmonics", harmonics, 1, 8);
    r.Range("droplets", droplets, 0, 16);
    r.Range("drips", drips, 0, 8);
    r.Range("dripLength", dripLength, 0.0f, 0.45f);
    if (!std::isfinite(dripAngle)) r.ErrorAt("dripAngle", "must be a finite number");
  }

  void Prepare() {
    half_ = static_cast<float>(size) * 0.5f;
    r0_ = radius * static_cast<float>(size);
    float total = 0;
    for (int k = 0; k < harmonics; ++k) {
      Wave w;
      w.frequency = static_cast<float>(k + 2);  // 1 would only shift the blob
      w.amplitude = (0.4f + 0.6f * Random(1, k)) / w.frequency;
      const float phase = Random(2, k) * 2.0f * std::numbers::pi_v<float>;
      w.cosPhase = std::cos(phase);
      w.sinPhase = std::sin(phase);
      total += w.amplitude;
      waves_.push_back(w);
    }
    for (Wave& w : waves_) w.amplitude *= wobble / total;  // the edge swings by wobble at most
    for (int i = 0; i < droplets; ++i) PlaceDroplet(i);
    for (int i = 0; i < drips; ++i) PlaceDrip(i);
  }

  Color At(int x, int y) const {
    const float px = static_cast<float>(x) + 0.5f - half_, py = static_cast<float>(y) + 0.5f - half_;
    float d = BlobDistance(px, py);
    const float blend = 0.04f * r0_;  // drips and drops merge into the blob with a fillet
    for (const Drip& run : drips_) d = SmoothMin(d, run.Distance(px, py), blend);
    for (const Drop& drop : drops_) d = std::min(d, std::hypot(px - drop.x, py - drop.y) - drop.r);
    Color c = colors.front();
    c.a = std::clamp(0.5f - d / kEdgeTexels, 0.0f, 1.0f);
    return c;
  }

 private:
  struct Wave {
    float frequency, amplitude, cosPhase, sinPhase;
  };
  struct Drop {
    float x, y, r;
  };
  struct Drip {
    float ax, ay, bx, by, startWidth, endWidth, bulb;
    float Distance(float px, float py) const {
      const float ux = bx - ax, uy = by - ay;
      const float length2 = std::max(ux * ux + uy * uy, 1e-6f);
      const float t = std::clamp(((px - ax) * ux + (py - ay) * uy) / length2, 0.0f, 1.0f);
      const float run = std::hypot(px - ax - ux * t, py - ay - uy * t) - std::lerp(startWidth, endWidth, t);
      return std::min(run, std::hypot(px - bx, py - by) - bulb);  // a drop gathers at the end
    }
  };

  float Random(uint32_t stream, int i) const {
    return Hash01(static_cast<uint32_t>(i), 0x5B1A7u + stream, static_cast<uint32_t>(seed));
  }
  float EdgeRadius(float angle) const {
    float k = 1;
    for (const Wave& w : waves_) {
      const float a = w.frequency * angle;
      k += w.amplitude * (std::sin(a) * w.cosPhase + std::cos(a) * w.sinPhase);
    }
    return std::min(r0_ * k, Limit(0));
  }
  // The radial gap to the wobbling edge, divided by the edge's slope, so the soft edge is
  // about as wide in texels wherever it points; negative inside. The waves' sines and
  // cosines at the texel's angle come from powers of its direction (the frequencies are
  // whole numbers), not from a trigonometric call per wave and texel.
  float BlobDistance(float px, float py) const {
    const float r = std::hypot(px, py);
    const float c1 = r > 0 ? px / r : 1, s1 = r > 0 ? py / r : 0;  // cos and sin of the angle
    float c = c1, s = s1, k = 1, slope = 0;
    for (const Wave& w : waves_) {  // frequencies 2, 3, 4, ... in turn
      const float next = c * c1 - s * s1;
      s = s * c1 + c * s1;
      c = next;
      k += w.amplitude * (s * w.cosPhase + c * w.sinPhase);
      slope += w.amplitude * w.frequency * (c * w.cosPhase - s * w.sinPhase);
    }
    slope *= r0_ / std::max(r, 1.0f);
    return (r - std::min(r0_ * k, Limit(0))) / std::sqrt(1 + slope * slope);
  }
  static float SmoothMin(float a, float b, float k) {
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return std::lerp(b, a, h) - k * h * (1 - h);
  }
  // How far from the centre, along either axis, a disc of radius r may sit so that its soft
  // edge leaves the two outermost rows and columns clear.
  float Limit(float r) const { return half_ - 3.0f - r; }

  void PlaceDroplet(int i) {
    const float angle = Random(3, i) * 2.0f * std::numbers::pi_v<float>;
    Drop drop;
    drop.r = std::max(1.5f, (0.05f + 0.08f * Random(4, i)) * r0_);
    float distance = EdgeRadius(angle) + drop.r + (0.1f + 0.35f * Random(5, i)) * r0_;
    const float cx = std::cos(angle), cy = std::sin(angle);
    const float reach = std::max(std::abs(cx), std::abs(cy));
    distance = std::min(distance, Limit(drop.r) / reach);
    drop.x = cx * distance;
    drop.y = cy * distance;
    drops_.push_back(drop);
  }

  void PlaceDrip(int i) {
    const float angle = dripAngle * std::numbers::pi_v<float> / 180.0f;
    const float dx = std::cos(angle), dy = std::sin(angle);
    // Spread across the blob, a little jittered, so runs fall side by side.
    const float across = ((static_cast<float>(i) + 0.5f) / static_cast<float>(drips) * 2 - 1) * 0.65f +
                         (Random(6, i) - 0.5f) * 0.2f;
    Drip run;
    run.startWidth = (0.13f + 0.08f * Random(7, i)) * r0_;
    run.endWidth = 0.55f * run.startWidth;
    run.bulb = std::max(1.5f, 1.5f * run.endWidth);
    run.ax = -dy * across * r0_;
    run.ay = dx * across * r0_;
    const float toEdge = EdgeRadius(angle) * std::sqrt(std::max(0.0f, 1 - across * across));
    float length = toEdge + dripLength * static_cast<float>(size) * (0.4f + 0.6f * Random(8, i));
    // Shorten the run until its end drop stays clear of the texture's edge.
    while (length > 0 && (std::abs(run.ax + dx * length) > Limit(run.bulb) ||
                          std::abs(run.ay + dy * length) > Limit(run.bulb)))
      length -= 0.5f;
    run.bx = run.ax + dx * std::max(length, 0.0f);
    run.by = run.ay + dy * std::max(length, 0.0f);
    drips_.push_back(run);
  }

  float half_ = 0, r0_ = 0;
  std::vector<Wave> waves_;
  std::vector<Drop> drops_;
  std::vector<Drip> drips_;
};

// A UI icon (see IconShapes) as an alpha mask in the first of "colors"; its detail in the
// second colour, or cut out when there is only one. A soft edge 1.5 texels wide keeps it
// smooth when the UI scales it.
struct IconPattern : Common {
  std::string icon;
  float margin = 0.06f;  // of the side, kept clear round the icon

  IconPattern() { colors = {Color::white()}; }
  template <class F>
  static void DeclareFields(F& f) {
    DeclareCommon(f);
    f.Field("icon", &IconPattern::icon).Field("margin", &IconPattern::margin);
  }
  void Check(DescriptionReader& r) const {
    r.Range("margin", margin, 0.0f, 0.3f);
    if (IconShapes::Find(icon)) return;
    std::string names;
    for (std::string_view n : IconShapes::Names()) names += (names.empty() ? "" : ", ") + std::string(n);
    r.ErrorAt("icon", "unknown icon \"" + icon + "\" (one of: " + names + ")");
  }
  void Prepare() { kind_ = *IconShapes::Find(icon); }

  Color At(int x, int y) const {
    // Texel centre in the icon's -1..1 square, shrunk by the margin.
    const float half = static_cast<float>(size) * 0.5f, span = half * (1 - 2 * margin);
    const float px = (static_cast<float>(x) + 0.5f - half) / span, py = (static_cast<float>(y) + 0.5f - half) / span;
    const IconDistance d = IconShapes::At(kind_, px, py);
    const auto coverage = [&](float distance) { return std::clamp(0.5f - distance * span / kEdgeTexels, 0.0f, 1.0f); };
    const float body = coverage(d.body), detail = coverage(d.detail);
    if (colors.size() < 2) {
      Color c = colors.front();
      c.a *= body * (1 - detail);
      return c;
    }
    const Color a = colors[0], b = colors[1];
    return {std::lerp(a.r, b.r, detail), std::lerp(a.g, b.g, detail), std::lerp(a.b, b.b, detail),
            std::lerp(a.a, b.a, detail) * body};
  }

 private:
  static constexpr float kEdgeTexels = 1.5f;
  Icon kind_ = Icon::Coin;
};

// --- building -------------------------------------------------------------------------------

// Textures of at least this many texels are drawn in bands on up to kDrawThreads threads
// (a level's load waits for dozens of them); a texel depends on nothing but its place.
constexpr int kParallelTexels = 128 * 128;
constexpr unsigned kDrawThreads = 4;

template <class P>
std::shared_ptr<Texture> Draw(P& p) {
  if constexpr (requires { p.Prepare(); }) p.Prepare();
  const std::optional<NoiseField> mottle = p.mottle > 0 ? std::optional(p.MottleNoise()) : std::nullopt;
  auto texture = std::make_shared<Texture>(Texture::Solid(Color::clear(), p.size, p.size));
  uint8_t* pixels = texture->mutablePixels().data();
  const P& pattern = p;
  auto drawRows = [&](int from, int to) {
    uint8_t* out = pixels + static_cast<size_t>(from) * static_cast<size_t>(pattern.size) * 4;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < pattern.size; ++x, out += 4) {
        Color c = pattern.At(x, y);
        if (mottle) c = Shade(c, pattern.MottleAt(*mottle, x, y));
        out[0] = ToByte(c.r);
        out[1] = ToByte(c.g);
        out[2] = ToByte(c.b);
        out[3] = ToByte(c.a);
      }
  };
  const unsigned threads = p.size * p.size < kParallelTexels ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, kDrawThreads);
  std::vector<std::thread> helpers;
  const auto bandStart = [&](unsigned k) { return static_cast<int>(static_cast<unsigned>(p.size) * k / threads); };
  for (unsigned k = 1; k < threads; ++k) {
    try {
      helpers.emplace_back(drawRows, bandStart(k), bandStart(k + 1));
    } catch (const std::system_error&) {
      drawRows(bandStart(k), bandStart(k + 1));  // no thread to spare: this band is drawn here
    }
  }
  drawRows(0, bandStart(1));
  for (std::thread& t : helpers) t.join();
  return texture;
}

template <class P, size_t MinColors>
Result<std::shared_ptr<Texture>, LoadErrors> Build(const nlohmann::json& j) {
  DescriptionReader reader;
  P p;
  LoadFields(FieldsOf<P>(), &p, j, reader);
  if (p.CheckCommon(reader, MinColors) && p.colors.size() >= MinColors) p.Check(reader);
  if (!reader.problems.empty()) return reader.problems;
  return Draw(p);
}

struct PatternEntry {
  std::string_view name;
  Result<std::shared_ptr<Texture>, LoadErrors> (*build)(const nlohmann::json&);
  bool shape = false;  // an alpha mask (a decal's outline) rather than a base map
};

constexpr PatternEntry kPatterns[] = {
    {"tiles", &Build<Tiles, 1>},   {"planks", &Build<Planks, 1>},   {"stripes", &Build<Stripes, 2>},
    {"bricks", &Build<Bricks, 1>}, {"checker", &Build<Checker, 2>}, {"noise", &Build<Noise, 2>},
    {"splat", &Build<Splat, 1>, true}, {"icon", &Build<IconPattern, 1>, true},
};

std::string PatternNames(bool shapes) {
  std::string all;
  for (const PatternEntry& p : kPatterns)
    if (p.shape == shapes) all += (all.empty() ? "" : ", ") + std::string(p.name);
  return all;
}

std::string PatternChoice() { return "(one of: " + PatternNames(false) + ") or a shape (" + PatternNames(true) + ")"; }

}  // namespace

Result<std::shared_ptr<Texture>, LoadErrors> ProceduralTexture::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return LoadError{"", "/", std::string("expected an object, got ") + JsonTypeName(j)};
  auto pattern = j.find("pattern");
  if (pattern == j.end()) return LoadError{"", "/pattern", "missing " + PatternChoice()};
  if (!pattern->is_string())
    return LoadError{"", "/pattern", std::string("expected a string, got ") + JsonTypeName(*pattern)};
  const std::string name = pattern->get<std::string>();
  for (const PatternEntry& p : kPatterns)
    if (p.name == name) return p.build(j);
  return LoadError{"", "/pattern", "unknown pattern \"" + name + "\" " + PatternChoice()};
}

Result<std::shared_ptr<Texture>, LoadErrors> ProceduralTexture::Read(const DataPaths& paths, const std::string& name) {
  const std::string file = DataPaths::DisplayName("textures", name, ".json");
  auto path = paths.Resolve("textures", name, ".json");
  if (!path) return LoadError{file, "", path.error().message};
  auto j = ReadJsonFile(*path, file);
  if (!j) return j.error();
  auto texture = FromJson(*j);
  if (texture) return texture;
  LoadErrors inFile;
  for (const LoadError& p : texture.error()) inFile.Add({file, p.path, p.message});
  return inFile;
}

bool ProceduralTexture::HasDescription(const DataPaths& paths, const std::string& name) {
  std::error_code ec;
  return DataPaths::IsSafeName(name) && std::filesystem::exists(paths.root() / "textures" / (name + ".json"), ec);
}

}  // namespace engine
