/*
 * Turns flat boundary loops into triangles in three stages. TriangulateLoops flattens the points,
 * sorts loops by signed area into outlines and holes, and gives each hole an outline.
 * Region::Bridge then splices the holes into their outline one at a time, leaving a single ring
 * that ClipEars cuts down to triangles. Rings hold point ids rather than coordinates, so the
 * repeated corners a bridge makes still name the same input point.
 */
#include "packages/slicing/LoopTriangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace packages {
namespace {

using engine::Vector2;

// Twice the signed area of triangle o, a, b, positive when b lies left of the line from o to a:
// (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Exact comparison is enough for the corners a bridge repeats, since both copies read the same
// point.
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

// Counts the edges crossed by a ray from p towards +x; an odd count means inside. The one-sided y
// test counts a corner shared by two edges consistently and skips horizontal edges, so the
// division never sees a zero height.
bool Contains(const std::vector<Vector2>& loop, Vector2 p) {
  bool inside = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    Vector2 a = loop[i], b = loop[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

/// Proper crossing of segments ab and cd (touching at an end does not count).
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/// A loop being worked on: point ids into the flat list.
using Ring = std::vector<int>;

struct Region {
  const std::vector<Vector2>& points;

  Vector2 at(int id) const { return points[id]; }

  // The segment starts and ends on ring corners, and SegmentsCross ignores touching ends, so the
  // edges meeting there don't block it.
  bool Visible(const Ring& ring, const std::vector<const Ring*>& others, Vector2 from, Vector2 to) const {
    auto blocks = [&](const Ring& r) {
      for (size_t i = 0; i < r.size(); ++i) {
        Vector2 a = at(r[i]), b = at(r[(i + 1) % r.size()]);
        if (SegmentsCross(from, to, a, b)) return true;
      }
      return false;
    };
    if (blocks(ring)) return false;
    return std::none_of(others.begin(), others.end(), [&](const Ring* r) { return blocks(*r); });
  }

  /// Joins hole into outline through its rightmost corner and the nearest outline corner it
  /// sees (both corners repeated on the way back).
  void Bridge(Ring& outline, const Ring& hole, const std::vector<const Ring*>& waiting) const {
    // m ends as the hole's rightmost corner, the first one on a tie.
    size_t m = 0;
    for (size_t i = 1; i < hole.size(); ++i)
      if (at(hole[i]).x > at(hole[m]).x) m = i;
    Vector2 from = at(hole[m]);
    std::vector<size_t> order(outline.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return (at(outline[a]) - from).sqrMagnitude() < (at(outline[b]) - from).sqrMagnitude();
    });
    std::vector<const Ring*> blockers = waiting;
    blockers.push_back(&hole);
    // The nearest corner is the fallback if no candidate turns out to be visible.
    size_t p = order.front();
    for (size_t candidate : order)
      if (Visible(outline, blockers, from, at(outline[candidate]))) {
        p = candidate;
        break;
      }
    // Outline A B C D bridged at B to hole x y z at x becomes A B x y z x B C D. The hole loop
    // runs one step past its size to repeat x, and the last insert starts at p to repeat B, so the
    // ring grows by the hole's size plus two.
    Ring joined(outline.begin(), outline.begin() + static_cast<long>(p) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
    joined.insert(joined.end(), outline.begin() + static_cast<long>(p), outline.end());
    outline = std::move(joined);
  }

  // An ear is a strictly convex corner whose triangle holds no other ring corner. Points on its
  // border count as inside, but those equal to one of its corners are skipped, or the copies left
  // by a bridge would block valid ears.
  bool IsEar(const Ring& ring, size_t prev, size_t i, size_t next) const {
    Vector2 a = at(ring[prev]), b = at(ring[i]), c = at(ring[next]);
    if (Cross(a, b, c) <= 0) return false;
    for (size_t k = 0; k < ring.size(); ++k) {
      if (k == prev || k == i || k == next) continue;
      Vector2 p = at(ring[k]);
      if (Same(p, a) || Same(p, b) || Same(p, c)) continue;
      if (Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0) return false;
    }
    return true;
  }

  // Each pass emits one triangle and removes one corner, so a ring of n corners gives n - 2
  // triangles: the nine-corner ring of a bridged square and triangular hole gives seven.
  void ClipEars(Ring ring, std::vector<LoopTriangle>& out) const {
    while (ring.size() > 3) {
      size_t n = ring.size(), chosen = n;
      for (size_t i = 0; i < n && chosen == n; ++i)
        if (IsEar(ring, (i + n - 1) % n, i, (i + 1) % n)) chosen = i;
      // Rounding can leave no clean ear; the most convex corner still keeps the cap closed.
      if (chosen == n) {
        float best = -std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < n; ++i) {
          float c = Cross(at(ring[(i + n - 1) % n]), at(ring[i]), at(ring[(i + 1) % n]));
          if (c > best) best = c, chosen = i;
        }
      }
      out.push_back({ring[(chosen + n - 1) % n], ring[chosen], ring[(chosen + 1) % n]});
      ring.erase(ring.begin() + static_cast<long>(chosen));
    }
    if (ring.size() == 3) out.push_back({ring[0], ring[1], ring[2]});
  }
};

}  // namespace

// Shoelace sum over the edges; a counter-clockwise unit square gives 2. An empty loop gives 0, as
// the body never runs.
float SignedArea2(const std::vector<Vector2>& loop) {
  float area = 0;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
    area += loop[j].x * loop[i].y - loop[i].x * loop[j].y;
  return area;
}

std::vector<LoopTriangle> TriangulateLoops(const std::vector<std::vector<Vector2>>& loops) {
  std::vector<Vector2> points;
  std::vector<Ring> outlines, holes;
  std::vector<float> outlineAreas;
  std::vector<size_t> outlineLoop;  // which input loop each outline is
  for (size_t l = 0; l < loops.size(); ++l) {
    Ring ring;
    for (Vector2 p : loops[l]) {
      // Points of loops too short to use are numbered too, so the returned indices keep matching
      // the caller's numbering.
      ring.push_back(static_cast<int>(points.size()));
      points.push_back(p);
    }
    if (ring.size() < 3) continue;
    float area = SignedArea2(loops[l]);
    // A loop of exactly zero area is filed with the holes.
    if (area > 0) {
      outlines.push_back(std::move(ring));
      outlineAreas.push_back(area);
      outlineLoop.push_back(l);
    } else {
      holes.push_back(std::move(ring));
    }
  }
  std::vector<std::vector<const Ring*>> holesOf(outlines.size());
  for (const Ring& hole : holes) {
    // One corner stands for the whole hole. If it lies inside outlines of doubled area 200 and 20,
    // the hole goes to the one of 20.
    Vector2 probe = points[hole.front()];
    size_t owner = outlines.size();
    for (size_t o = 0; o < outlines.size(); ++o)
      if (Contains(loops[outlineLoop[o]], probe) && (owner == outlines.size() || outlineAreas[o] < outlineAreas[owner]))
        owner = o;
    // These pointers stay valid because holes no longer grows.
    if (owner < outlines.size()) holesOf[owner].push_back(&hole);
  }
  Region region{points};
  std::vector<LoopTriangle> out;
  for (size_t o = 0; o < outlines.size(); ++o) {
    auto& own = holesOf[o];
    // Rightmost holes first, so a later bridge never has to cross an earlier one.
    std::sort(own.begin(), own.end(), [&](const Ring* a, const Ring* b) {
      auto maxX = [&](const Ring* r) {
        float x = -std::numeric_limits<float>::infinity();
        for (int id : *r) x = std::max(x, points[id].x);
        return x;
      };
      return maxX(a) > maxX(b);
    });
    Ring outline = outlines[o];
    for (size_t h = 0; h < own.size(); ++h) {
      // Only holes not yet joined are listed; the edges of joined ones already belong to outline.
      std::vector<const Ring*> waiting(own.begin() + static_cast<long>(h) + 1, own.end());
      region.Bridge(outline, *own[h], waiting);
    }
    region.ClipEars(std::move(outline), out);
  }
  return out;
}

}  // namespace packages
