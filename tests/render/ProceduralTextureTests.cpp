// Base maps drawn from JSON descriptions: each pattern's size, its lines and bands meeting
// themselves across the edges, colours where the pattern puts them, the same pixels for
// the same description, and problems named by JSON path. Loading them by name from a data
// folder, and validating it, is in MaterialTests.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/render/IconShapes.h"
#include "engine/render/ProceduralTexture.h"

namespace {

using namespace engine;

// Parses and draws a description. A failure is recorded with all its errors joined and null is
// returned, so callers assert the result before using it. EXPECT is used because gtest's ASSERT
// macros need a function returning void.
std::shared_ptr<Texture> Draw(const std::string& description) {
  auto t = ProceduralTexture::FromJson(nlohmann::json::parse(description));
  EXPECT_TRUE(t) << (t ? "" : t.error().Joined().ToString());
  return t ? *t : nullptr;
}

// Unpacks 0xRRGGBB into channels of byte / 255, opaque: 0x6E6252 gives 110, 98 and 82 over 255.
// The tests compare pixels with it by ==, so the division has to match a stored byte exactly.
Color Rgb(uint32_t hex) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

// The largest change in a single colour channel. Alpha is left out.
float Step(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Lengths of the runs of colour c along row y (or column x), the line read as a circle: a
// run cut by the edge counts once, as it looks when the texture repeats.
std::vector<int> CyclicRuns(const Texture& t, int line, bool alongRow, Color c) {
  const int n = alongRow ? t.width() : t.height();
  // Adding n before the modulo lets i run from -1 up to 2n - 1, so callers can step over either
  // edge.
  auto is = [&](int i) { return (alongRow ? t.GetPixel((i + n) % n, line) : t.GetPixel(line, (i + n) % n)) == c; };
  // A line wholly of colour c takes start up to n. The walk below then still covers n texels and
  // reports one run of length n.
  int start = 0;
  while (start < n && is(start)) ++start;  // begin just after a run, so none is split
  std::vector<int> runs;
  for (int i = 0; i < n; ++i) {
    const int at = start + i;
    if (!is(at)) continue;
    // The test for i == 0 serves the wholly coloured line, where the texel before also matches:
    // without it no run would be opened and runs.back() would be called on an empty vector.
    if (i == 0 || !is(at - 1)) runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

// Length comes first, the reverse of the vector constructor's order: Repeat(2, 4) is {2, 2, 2, 2}.
std::vector<int> Repeat(int length, int count) { return std::vector<int>(static_cast<size_t>(count), length); }

// One pattern to draw, with the width and height it must have. The check runs after the size has
// been asserted, so it may read pixels up to size - 1.
struct PatternCase {
  const char* name;
  const char* description;
  int size;
  std::function<void(const Texture&)> check;  // where the colours lie, and how the edges meet
};

const PatternCase kPatterns[] = {
    {"tiles", R"({ "pattern": "tiles", "size": 64, "cells": 4, "colors": ["#C9B79C", "#A8957A"],
                   "grout": "#6E6252", "groutWidth": 2 })",
     64,
     [](const Texture& t) {
       // Four cells on 64 texels are 16 wide, and a grout line of 2 puts one texel on each side of
       // a boundary.
       const Color grout = Rgb(0x6E6252);
       EXPECT_EQ(t.GetPixel(16, 5), grout);  // a tile's first column
       EXPECT_EQ(t.GetPixel(15, 5), grout);  // the last of the one before
       for (Color tile : {t.GetPixel(8, 8), t.GetPixel(17, 30), t.GetPixel(40, 50)})
         EXPECT_TRUE(tile == Rgb(0xC9B79C) || tile == Rgb(0xA8957A));
       // Four grout lines, two texels wide, across every row and column: the one on the
       // edge is split in half between the first and the last texel.
       for (int line : {8, 30}) {
         EXPECT_EQ(CyclicRuns(t, line, true, grout), Repeat(2, 4)) << "row " << line;
         EXPECT_EQ(CyclicRuns(t, line, false, grout), Repeat(2, 4)) << "column " << line;
       }
       EXPECT_EQ(CyclicRuns(t, 0, true, grout), Repeat(64, 1));
       EXPECT_EQ(CyclicRuns(t, 63, false, grout), Repeat(64, 1));
     }},
    {"tiles whose count does not divide the size", R"({ "pattern": "tiles", "size": 64, "cells": 3,
                   "colors": ["#FFFFFF"], "grout": "#000000", "groutWidth": 3 })",
     64,
     [](const Texture& t) {
       // Cells of 64 / 3 = 21.33 texels cannot be evenly spaced, yet the three lines must keep
       // their full 3 texels, including the one cut by the edge.
       EXPECT_EQ(CyclicRuns(t, 10, true, Color::black()), Repeat(3, 3));
       EXPECT_EQ(CyclicRuns(t, 10, false, Color::black()), Repeat(3, 3));
     }},
    {"planks", R"({ "pattern": "planks", "size": 64, "boards": 4, "boardsPerRow": 2, "colors": ["#A8743E"],
                    "gap": "#4A3220", "gapWidth": 2, "grain": 0 })",
     64,
     [](const Texture& t) {
       const Color gap = Rgb(0x4A3220), board = Rgb(0xA8743E);
       // Boards are 64 / 4 = 16 rows high, so the 2-texel gaps fall on rows 15 and 16, and on 63
       // and 0 across the edge.
       for (int y : {0, 63, 15, 16}) EXPECT_EQ(CyclicRuns(t, y, true, gap), Repeat(64, 1)) << "row " << y;
       // Two joints per row of boards, wherever its seeded offset puts them.
       for (int y : {8, 24, 40, 56}) EXPECT_EQ(CyclicRuns(t, y, true, gap), Repeat(2, 2)) << "row " << y;
       // With grain 0 no third colour may appear, so no texel is shaded or blended.
       for (int y = 0; y < 64; ++y)
         for (int x = 0; x < 64; ++x) ASSERT_TRUE(t.GetPixel(x, y) == gap || t.GetPixel(x, y) == board);
     }},
    {"planks with grain", R"({ "pattern": "planks", "size": 64, "colors": ["#A8743E"], "grain": 0.5 })", 64,
     [](const Texture& t) {
       // Grain only darkens, by at most half.
       const Color c = t.GetPixel(20, 8), wood = Rgb(0xA8743E);
       EXPECT_LE(c.r, wood.r);
       // Red starts at 168, so grain 0.5 may take it down to 84. One more step of 1/255 allows for
       // rounding to bytes.
       EXPECT_GE(c.r, wood.r * 0.5f - 1.0f / 255);
     }},
    {"bricks", R"({ "pattern": "bricks", "size": 64, "rows": 4, "bricksPerRow": 2, "colors": ["#A4553D"],
                   "mortar": "#D8D0C0", "mortarWidth": 2 })",
     64,
     [](const Texture& t) {
       const Color mortar = Rgb(0xD8D0C0), brick = Rgb(0xA4553D);
       // Courses are 16 rows high, so rows 0 and 63 carry the mortar between the last course and
       // the first of the next repeat.
       EXPECT_EQ(CyclicRuns(t, 0, true, mortar), Repeat(64, 1));
       EXPECT_EQ(CyclicRuns(t, 63, true, mortar), Repeat(64, 1));
       // An even row has its joint on the edge; the odd row above is shifted half a brick,
       // so one brick runs on across the edge.
       EXPECT_EQ(t.GetPixel(0, 8), mortar);
       EXPECT_EQ(t.GetPixel(63, 8), mortar);
       // Bricks are 32 texels wide. Shifted by 16, this course has its joints around columns 16
       // and 48, so columns 0 and 63 both lie inside one brick.
       EXPECT_EQ(t.GetPixel(0, 24), brick);
       EXPECT_EQ(t.GetPixel(63, 24), brick);
       EXPECT_EQ(t.GetPixel(16, 24), mortar);
       // The shift moves the joints but keeps their number and width: two of 2 texels in either
       // course.
       for (int y : {8, 24}) EXPECT_EQ(CyclicRuns(t, y, true, mortar), Repeat(2, 2)) << "row " << y;
     }},
    {"checker", R"({ "pattern": "checker", "size": 64, "cells": 4, "colors": ["#F7A8C4", "#7FD6CF"] })", 64,
     [](const Texture& t) {
       const Color a = Rgb(0xF7A8C4), b = Rgb(0x7FD6CF);
       // Cells are 16 texels and the colour follows column plus row: (16, 0) is cell 1 + 0, odd,
       // so b; (15, 16) is 0 + 1, also b; (63, 63) is 3 + 3, even, so a.
       EXPECT_EQ(t.GetPixel(0, 0), a);
       EXPECT_EQ(t.GetPixel(16, 0), b);
       EXPECT_EQ(t.GetPixel(15, 16), b);
       EXPECT_EQ(t.GetPixel(63, 63), a);
       // An even number of cells makes the first and last cell differ, so the alternation carries
       // on where the texture repeats.
       for (int i = 0; i < 64; ++i) {
         EXPECT_NE(t.GetPixel(0, i), t.GetPixel(63, i)) << "row " << i;
         EXPECT_NE(t.GetPixel(i, 0), t.GetPixel(i, 63)) << "column " << i;
       }
     }},
    {"checker of three colours", R"({ "pattern": "checker", "size": 64, "cells": 6,
                                      "colors": ["#FF0000", "#00FF00", "#0000FF"] })",
     64,
     [](const Texture& t) {
       // Along a row the colours cycle red, green, blue, and carry on across the edge.
       const Color cycle[] = {Color::red(), Color::green(), Color::blue()};
       // A colour outside the cycle gives index 3, the distance to the end.
       auto index = [&](Color c) { return std::find(std::begin(cycle), std::end(cycle), c) - std::begin(cycle); };
       for (int y : {0, 20, 63}) {
         // Without this check an unknown colour at the edge would pass as a position: (3 + 1) % 3
         // is 1, which is green.
         ASSERT_LT(index(t.GetPixel(63, y)), 3);
         // Six cells hold two whole cycles, so the last cell has the third colour and the next
         // repeat starts with the one after it.
         EXPECT_EQ(index(t.GetPixel(0, y)), (index(t.GetPixel(63, y)) + 1) % 3) << "row " << y;
       }
     }},
    {"horizontal stripes", R"({ "pattern": "stripes", "size": 64, "angle": 0, "repeats": 4,
                                "colors": ["#E8E2D0", "#C23B32"], "widths": [3, 1] })",
     64,
     [](const Texture& t) {
       const Color cream = Rgb(0xE8E2D0), red = Rgb(0xC23B32);
       // Each repeat is 64 / 4 = 16 rows, shared 3 to 1: 12 rows of cream, then 4 of red. Row 11
       // is the last cream one, row 12 the first red, and row 63 is the end of the fourth repeat.
       EXPECT_EQ(t.GetPixel(30, 0), cream);
       EXPECT_EQ(t.GetPixel(30, 11), cream);
       EXPECT_EQ(t.GetPixel(30, 12), red);
       EXPECT_EQ(t.GetPixel(30, 63), red);
       // With alongRow false the line number is a column, so the runs are measured up the texture,
       // across the bands.
       for (int x : {0, 37}) {
         EXPECT_EQ(CyclicRuns(t, x, false, cream), Repeat(12, 4)) << "column " << x;
         EXPECT_EQ(CyclicRuns(t, x, false, red), Repeat(4, 4)) << "column " << x;
       }
     }},
    {"slanted stripes", R"({ "pattern": "stripes", "size": 64, "angle": 45, "repeats": 4,
                             "colors": ["#F2C12E", "#1E1E1E"] })",
     64,
     [](const Texture& t) {
       // Constant along the diagonal they run on, across the edges too.
       for (int y = 0; y < 64; ++y)
         for (int x = 0; x < 64; ++x) ASSERT_EQ(t.GetPixel(x, y), t.GetPixel((x + 1) % 64, (y + 1) % 64)) << x << ", " << y;
       // A flat image would pass the diagonal check too, so one row must hold a fair share of both
       // colours.
       int yellow = 0, black = 0;
       for (int x = 0; x < 64; ++x) {
         yellow += t.GetPixel(x, 0) == Rgb(0xF2C12E);
         black += t.GetPixel(x, 0) == Rgb(0x1E1E1E);
       }
       EXPECT_GT(yellow, 10);
       EXPECT_GT(black, 10);
     }},
    {"noise", R"({ "pattern": "noise", "size": 64, "scale": 4, "colors": ["#202020", "#E0E0E0"], "seed": 3 })", 64,
     [](const Texture& t) {
       // The range starts inverted, so the first sample sets both ends. Reading red alone is
       // enough since both colours are greys.
       float low = 1, high = 0;
       for (int y = 0; y < 64; ++y)
         for (int x = 0; x < 64; ++x) {
           const float v = t.GetPixel(x, y).r;
           low = std::min(low, v);
           high = std::max(high, v);
         }
       // Mixing two colours cannot leave the range between them, here 32 / 255 to 224 / 255, so
       // the bounds need no slack. The widest spread possible is about 0.75, of which 0.3 is asked
       // for.
       EXPECT_GE(low, 0x20 / 255.0f);
       EXPECT_LE(high, 0xE0 / 255.0f);
       EXPECT_GT(high - low, 0.3f);  // mottled, not flat
     }},
    {"mottled tiles", R"({ "pattern": "tiles", "size": 32, "cells": 2, "mottle": 1 })", 32,
     [](const Texture& t) { EXPECT_NE(t.GetPixel(4, 4), t.GetPixel(12, 12)); }},
    {"defaults", R"({ "pattern": "checker" })", 128, [](const Texture& t) { EXPECT_NE(t.GetPixel(0, 0), t.GetPixel(16, 0)); }},
    {"splat", R"({ "pattern": "splat", "size": 64, "colors": ["#FF3080"], "drips": 2 })", 64,
     [](const Texture& t) {
       // Half of 64 is the centre, which the blob covers; the corner beyond its reach is fully
       // clear.
       EXPECT_EQ(t.GetPixel(32, 32), Rgb(0xFF3080));
       EXPECT_EQ(t.GetPixel(0, 0).a, 0.0f);
       EXPECT_EQ(t.GetPixel(0, 0).r, 1.0f);  // one colour throughout: only alpha draws the outline
     }},
};

TEST(ProceduralTexture, EachPatternHasItsSizePutsItsColoursAndMeetsItselfAcrossTheEdges) {
  for (const PatternCase& c : kPatterns) {
    SCOPED_TRACE(c.name);
    auto t = Draw(c.description);
    // Draw returns null on failure, and the lines below dereference the result.
    ASSERT_TRUE(t);
    ASSERT_EQ(t->width(), c.size);
    ASSERT_EQ(t->height(), c.size);
    EXPECT_EQ(t->version(), 0u);
    c.check(*t);
    // Whatever the pattern, stepping across an edge changes the colour no more than the
    // largest step inside: no seam shows where the texture repeats.
    float inside = 0, across = 0;
    // For line i, j walks along the row and up the column at once, so steps in both directions
    // feed one maximum. The wrapping step from the last texel to the first is kept apart in
    // across.
    for (int i = 0; i < c.size; ++i) {
      for (int j = 1; j < c.size; ++j)
        inside = std::max({inside, Step(t->GetPixel(j - 1, i), t->GetPixel(j, i)), Step(t->GetPixel(i, j - 1), t->GetPixel(i, j))});
      across = std::max({across, Step(t->GetPixel(c.size - 1, i), t->GetPixel(0, i)),
                         Step(t->GetPixel(i, c.size - 1), t->GetPixel(i, 0))});
    }
    // The allowance is the pattern's own: a small blend in smooth noise, the full jump between two
    // colours in a checker. The 1e-6 absorbs float rounding.
    EXPECT_LE(across, inside + 1e-6f);
  }
}

TEST(ProceduralTexture, TheSameDescriptionGivesTheSamePixelsAndTheSeedChangesThem) {
  for (const char* pattern : {"tiles", "planks", "bricks", "noise", "splat"}) {
    SCOPED_TRACE(pattern);
    // The text stops inside the pattern's value, with the quote still open. The suffixes added
    // below close it and append the seed, so the descriptions differ in nothing else.
    const std::string description =
        std::string(R"({ "size": 64, "colors": ["#102030", "#C0B0A0", "#507090"], "mottle": 0.3, "pattern": ")") + pattern;
    auto a = Draw(description + R"(", "seed": 5 })");
    auto b = Draw(description + R"(", "seed": 5 })");
    auto other = Draw(description + R"(", "seed": 6 })");
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(a->pixels(), b->pixels());
    // Three colours and some mottle give the seed something to vary.
    EXPECT_NE(a->pixels(), other->pixels());
  }
}

TEST(ProceduralTexture, ProblemsNameTheirJsonPath) {
  // The path must match in full, while the message is only a fragment looked for in the reported
  // text.
  struct Case {
    const char* description;
    const char* path;
    const char* message;
  };
  // Each description holds a single problem, and fields left out take their defaults. Some limits
  // depend on other fields: 8 cells on 64 texels are 8 wide, so grout may reach 7; size 64 allows
  // 32 cells; size 16 allows 4 boards. Array entries are named by index, as in /colors/1.
  const Case cases[] = {
      {R"([1])", "/", "expected an object"},
      {R"({ "size": 64 })", "/pattern", "missing (one of: tiles, planks, stripes, bricks, checker, noise)"},
      {R"({ "pattern": 3 })", "/pattern", "expected a string"},
      {R"({ "pattern": "waves" })", "/pattern", "unknown pattern \"waves\""},
      {R"({ "pattern": "tiles", "size": 100 })", "/size", "must be a power of two from 8 to 512, got 100"},
      {R"({ "pattern": "tiles", "size": 1024 })", "/size", "must be a power of two"},
      {R"({ "pattern": "tiles", "size": 4 })", "/size", "must be a power of two"},
      {R"({ "pattern": "tiles", "size": "big" })", "/size", "expected an integer"},
      {R"({ "pattern": "tiles", "seed": 1.5 })", "/seed", "expected an integer"},
      {R"({ "pattern": "tiles", "colors": ["#C9B79C", "#12345G"] })", "/colors/1", "expected a colour"},
      {R"({ "pattern": "tiles", "colors": "#C9B79C" })", "/colors", "expected an array"},
      {R"({ "pattern": "tiles", "colors": [] })", "/colors", "needs at least 1 colour, got 0"},
      {R"({ "pattern": "tiles", "grout": [1, 0] })", "/grout", "expected a colour"},
      {R"({ "pattern": "tiles", "size": 64, "cells": 8, "groutWidth": 8 })", "/groutWidth", "must be from 0 to 7, got 8"},
      {R"({ "pattern": "tiles", "size": 64, "cells": 33 })", "/cells", "must be from 1 to 32"},
      {R"({ "pattern": "tiles", "cellz": 8 })", "/cellz", "unknown field"},
      {R"({ "pattern": "tiles", "mottle": 1.5 })", "/mottle", "must be from 0 to 1, got 1.5"},
      {R"({ "pattern": "planks", "grain": -0.5 })", "/grain", "must be from 0 to 1"},
      {R"({ "pattern": "planks", "size": 16, "boards": 5 })", "/boards", "must be from 1 to 4"},
      {R"({ "pattern": "stripes", "colors": ["#FFFFFF"] })", "/colors", "needs at least 2 colours"},
      {R"({ "pattern": "stripes", "widths": [1] })", "/widths", "one width per colour (2), got 1"},
      {R"({ "pattern": "stripes", "widths": [1, -2] })", "/widths/1", "must be above 0"},
      {R"({ "pattern": "stripes", "angle": "steep" })", "/angle", "expected a number"},
      {R"({ "pattern": "bricks", "rows": 5 })", "/rows", "must be even"},
      {R"({ "pattern": "checker", "cells": 5 })", "/cells", "multiple of the number of colours (2)"},
      {R"({ "pattern": "noise", "octaves": 9 })", "/octaves", "must be from 1 to 6"},
      {R"({ "pattern": "splat", "radius": 0.5 })", "/radius", "must be from 0.05 to 0.4, got 0.5"},
      {R"({ "pattern": "splat", "radius": 0.4, "wobble": 0.2 })", "/wobble", "at most 0.45"},
      {R"({ "pattern": "splat", "drips": 9 })", "/drips", "must be from 0 to 8"},
      {R"({ "pattern": "splat", "dripLength": -0.1 })", "/dripLength", "must be from 0 to 0.45"},
      {R"({ "pattern": "splat", "colors": [] })", "/colors", "needs at least 1 colour"},
      {R"({ "pattern": "icon", "icon": "rocket" })", "/icon", "unknown icon \"rocket\" (one of: coin, menu"},
      {R"({ "pattern": "icon", "icon": "coin", "margin": 0.5 })", "/margin", "must be from 0 to 0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    auto t = ProceduralTexture::FromJson(nlohmann::json::parse(c.description));
    // The error list can be read only once the result is known to have failed.
    ASSERT_FALSE(t);
    // Exactly one error: a single mistake must not set off further complaints.
    ASSERT_EQ(t.error().size(), 1u) << t.error().Joined().ToString();
    EXPECT_EQ(t.error().front().path, c.path);
    EXPECT_NE(t.error().front().message.find(c.message), std::string::npos) << t.error().front().message;
  }
}

// --- splats ---------------------------------------------------------------------------------

int Alpha(const Texture& t, int x, int y) { return static_cast<int>(std::lround(t.GetPixel(x, y).a * 255)); }

/// Texels from the centre to the blob's last opaque texel along (dx, dy), and how many
/// partly covered texels follow it before the first clear one.
struct RayCrossing {
  int opaque = 0, soft = 0;
};
// Walks outwards in steps of (dx, dy), first over texels with alpha 255, then over those not yet
// 0. It relies on an opaque centre and on the splat ending before the texture does. A diagonal
// step is about 1.41 texels long, so diagonal counts are not comparable with straight ones.
RayCrossing CrossEdge(const Texture& t, int dx, int dy) {
  const int c = t.width() / 2;
  RayCrossing r;
  // The index is shared by both loops: the second goes on at the first texel that is not fully
  // opaque. The first stores i before advancing it, so opaque is the offset of the last solid
  // texel.
  int i = 0;
  while (Alpha(t, c + dx * i, c + dy * i) == 255) r.opaque = i++;
  while (Alpha(t, c + dx * i, c + dy * i) != 0) ++r.soft, ++i;
  return r;
}

/// The opaque texels' rows, lowest and highest.
std::pair<int, int> OpaqueRows(const Texture& t) {
  // The limits start out crossed, so a texture without an opaque texel returns {height, -1}.
  int low = t.height(), high = -1;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (Alpha(t, x, y) == 255) low = std::min(low, y), high = std::max(high, y);
  return {low, high};
}

/// Separate pieces of the splat (4-connected texels at least half covered).
int Pieces(const Texture& t) {
  // The width serves for both directions, so the texture must be square. Texel (x, y) has index y
  // * n + x.
  const int n = t.width();
  std::vector<int> seen(static_cast<size_t>(n * n), 0);
  int pieces = 0;
  for (int start = 0; start < n * n; ++start) {
    // A texel not yet seen and at least half covered starts a new piece; the fill below then marks
    // all of that piece, so later starts inside it are passed over.
    if (seen[start] || Alpha(t, start % n, start / n) < 128) continue;
    ++pieces;
    std::vector<int> stack{start};
    // Texels are marked when pushed, not when popped, so one reached from two neighbours enters
    // the stack once.
    seen[start] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % n, y = at / n;
      for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
        // Neighbours do not wrap round the edge, so parts touching opposite edges would count as
        // two pieces.
        if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
        const int next = ny * n + nx;
        if (seen[next] || Alpha(t, nx, ny) < 128) continue;
        seen[next] = 1;
        stack.push_back(next);
      }
    }
  }
  return pieces;
}

TEST(ProceduralTexture, ASplatIsOpaqueInsideClearOutsideWithASoftEdge) {
  for (const char* wobble : {"0", "0.25"}) {
    SCOPED_TRACE(wobble);
    // Radius 0.25 of 128 is 32 texels. Droplets are turned off so that a ray meets the blob's edge
    // and nothing beyond it.
    auto t = Draw(std::string(R"({ "pattern": "splat", "size": 128, "radius": 0.25, "droplets": 0, "wobble": )") +
                  wobble + " }");
    ASSERT_TRUE(t);
    std::vector<int> reach;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
      const RayCrossing r = CrossEdge(*t, dx, dy);
      EXPECT_GE(r.soft, dx && dy ? 0 : 1);  // a diagonal step may jump the 1.5 texel edge
      EXPECT_LE(r.soft, 2);
      // Only the four straight rays are compared, as their steps are one texel long.
      if (!(dx && dy)) reach.push_back(r.opaque);
    }
    // The results are iterators into reach, so the vector must stay unchanged while they are used.
    const auto [shortest, longest] = std::minmax_element(reach.begin(), reach.end());
    if (std::string(wobble) == "0") {
      EXPECT_LE(*longest - *shortest, 1);  // a disc of radius 32
      // An edge 1.5 texels wide centred on 32 begins about 0.75 further in, so the last opaque
      // texel is near 31.
      EXPECT_NEAR(*longest, 31, 1.5);
    } else {
      EXPECT_GE(*longest - *shortest, 4);  // the edge wobbles
      // Wobble may push the edge out by a quarter of the radius: 32 * 1.25 = 40 texels.
      EXPECT_LE(*longest, 0.25 * 1.25 * 128);
    }
  }
}

TEST(ProceduralTexture, ASplatFlingsDropletsAndItsDripsRunOneWay) {
  // The three share a seed and have the same blob, so differences between them come from the
  // droplets or the drips alone.
  auto blob = Draw(R"({ "pattern": "splat", "size": 128, "seed": 4, "droplets": 0 })");
  auto spotted = Draw(R"({ "pattern": "splat", "size": 128, "seed": 4, "droplets": 6 })");
  auto dripping = Draw(R"({ "pattern": "splat", "size": 128, "seed": 4, "droplets": 0, "drips": 3,
                            "dripAngle": 270, "dripLength": 0.25 })");
  ASSERT_TRUE(blob && spotted && dripping);
  EXPECT_EQ(Pieces(*blob), 1);
  EXPECT_GE(Pieces(*spotted), 3);  // most droplets fly free; one may touch the blob
  // Six droplets and the blob make 7 pieces at most; droplets that touch something lower the
  // number.
  EXPECT_LE(Pieces(*spotted), 7);
  EXPECT_EQ(Pieces(*dripping), 1);  // the runs hang from the blob
  // Towards v = 0 the runs reach well below the blob; above it nothing changes.
  const auto [blobLow, blobHigh] = OpaqueRows(*blob);
  const auto [dripLow, dripHigh] = OpaqueRows(*dripping);
  // An angle of 270 sends the runs towards row 0, so the highest opaque row must stay where it
  // was.
  EXPECT_EQ(dripHigh, blobHigh);
  // The runs have to reach at least a tenth of the size, 12.8 texels, below the blob. Their length
  // setting of 0.25 stands for 32.
  EXPECT_LT(dripLow, blobLow - 0.1 * 128);
}

TEST(ProceduralTexture, ASplatKeepsClearOfTheEdgesWhateverItsSeed) {
  // The settings crowd the small texture on purpose: a large radius and wobble, many droplets, and
  // the greatest number and length of drips. Twelve seeds then vary where they all land.
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    auto t = Draw(R"({ "pattern": "splat", "size": 32, "radius": 0.3, "wobble": 0.5, "droplets": 16, "drips": 8,
                       "dripLength": 0.45, "dripAngle": 30, "seed": )" +
                  std::to_string(seed) + " }");
    ASSERT_TRUE(t);
    // Covers the two outermost texels on all four sides, 0 and 1 as well as 30 and 31, so an edge
    // sampled with its neighbour stays clear too.
    for (int i = 0; i < 32; ++i)
      for (auto [x, y] : {std::pair{i, 0}, {i, 31}, {0, i}, {31, i}, {i, 1}, {i, 30}, {1, i}, {30, i}})
        ASSERT_EQ(Alpha(*t, x, y), 0) << x << ", " << y;
  }
}

TEST(ProceduralTexture, EveryProblemOfADescriptionIsListed) {
  // Four separate mistakes: an odd number of rows, a mottle above 1, a colour that is not in hex
  // form, and a null mortar. Reading must go on after the first to report them all.
  auto t = ProceduralTexture::FromJson(
      nlohmann::json::parse(R"({ "pattern": "bricks", "rows": 3, "mottle": 2, "colors": ["red"], "mortar": null })"));
  ASSERT_FALSE(t);
  std::vector<std::string> paths;
  for (const LoadError& e : t.error()) paths.push_back(e.path);
  // Sorted so that the test does not depend on the order in which fields are checked.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/colors/0", "/mortar", "/mottle", "/rows"}));
}

}  // namespace

TEST(ProceduralTexture, EveryIconDrawsASolidShapeClearOfItsCornersAndACoinHasItsTwoColours) {
  // Walks the icon names the library lists, so an icon added there is tested here without a
  // change.
  for (std::string_view name : IconShapes::Names()) {
    SCOPED_TRACE(std::string(name));
    // The name is a string_view and is turned into a string so that it can be joined with +.
    auto t = Draw(R"({ "pattern": "icon", "size": 64, "icon": ")" + std::string(name) + "\" }");
    ASSERT_TRUE(t);
    int opaque = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) opaque += t->GetPixel(x, y).a > 0.5f;
    // Between a tenth and eight tenths of the 4096 texels, 409 to 3276, must be solid. This
    // catches an icon drawn empty or filling the whole square.
    EXPECT_GT(opaque, 64 * 64 / 10);
    EXPECT_LT(opaque, 64 * 64 * 8 / 10);
    // Besides the four corners, the middles of two edges are read, so the shape must keep a margin
    // there as well.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {32, 0}, {0, 32}}) EXPECT_EQ(t->GetPixel(x, y).a, 0);
  }
  auto coin = Draw(R"({ "pattern": "icon", "size": 128, "icon": "coin", "colors": ["#FFC61A", "#D98E04"] })");
  ASSERT_TRUE(coin);
  const Color gold = Rgb(0xFFC61A), dark = Rgb(0xD98E04);
  // The coin is sampled along the row through its centre at 64: the mark at 0, plain gold 20
  // texels to either side, and the rim 39 out. The tolerance of 0.02 is about five byte steps per
  // channel.
  EXPECT_LT(Step(coin->GetPixel(64 - 20, 64), gold), 0.02f) << "between the mark and the rim";
  EXPECT_LT(Step(coin->GetPixel(64, 64), dark), 0.02f) << "the mark";
  EXPECT_LT(Step(coin->GetPixel(64 + 20, 64), gold), 0.02f);
  EXPECT_LT(Step(coin->GetPixel(64 + 39, 64), dark), 0.02f) << "the rim";
  // One colour: the detail is cut out instead.
  auto plain = Draw(R"({ "pattern": "icon", "size": 128, "icon": "coin" })");
  ASSERT_TRUE(plain);
  // The mark is now a hole at the centre, while the body 20 texels away stays solid.
  EXPECT_EQ(plain->GetPixel(64, 64).a, 0);
  EXPECT_EQ(plain->GetPixel(64 - 20, 64).a, 1);
}
