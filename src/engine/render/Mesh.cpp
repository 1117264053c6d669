/*
 * Generates the basic shapes and merges finished meshes, with each piece of surface in its own
 * area of UV space. The shapes add vertices and then triangles through Builder, which normalises
 * normals, clamps UVs and settles the winding. Sphere, capsule and the cylinder's side share
 * Revolve, which spins a profile about y. Combine works without Builder: it transforms existing
 * meshes and packs their UVs into a square grid. Bounds are computed last in both routes, once the
 * positions are final.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Charts keep this fraction of their cell free on each side against filtering bleed.
constexpr float kPad = 0.02f;

// Add a triangle's vertices before the triangle, since Triangle reads their positions and normals.
// Done moves the mesh out, so a builder serves for one mesh.
struct Builder {
  Mesh m;
  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n.normalized());
    m.uvs.push_back({Mathf::Clamp01(uv.x), Mathf::Clamp01(uv.y)});
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  // Wound so that the face normal agrees with the vertex normals, whatever order the
  // generator produced: one rule for every shape instead of a hand-checked order per face.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (Vector3::Dot(face, n) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  Mesh Done() {
    m.RecalculateBounds();
    return std::move(m);
  }
};

// A cell [x0, x0 + w] × [y0, y0 + h] of the atlas, shrunk by the padding.
Vector2 InCell(Vector2 uv, float x0, float y0, float w, float h) {
  // For a cell starting at 0.5 and 0.5 wide, u = 0 lands at 0.51 and u = 1 at 0.99, leaving a gap
  // to the neighbouring chart.
  return {x0 + w * (kPad + uv.x * (1.0f - 2.0f * kPad)), y0 + h * (kPad + uv.y * (1.0f - 2.0f * kPad))};
}

// A surface of revolution about y, from the top pole to the bottom pole, as one chart:
// u goes around, v follows the profile by arc length (1 at the top).
struct ProfilePoint {
  // A radius of 0 marks a pole, which Revolve treats differently from a ring.
  float radius, y;
  float ny, nr;  // normal in the profile plane: up and outwards components
};

// The profile needs at least one point and must run from top to bottom, because v falls from 1 to
// 0 along it. Vertices are appended to the builder, so a shape can add further parts before or
// after.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments, Vector2 cellMin, Vector2 cellSize) {
  std::vector<float> arc(profile.size(), 0.0f);
  for (size_t k = 1; k < profile.size(); ++k)
    arc[k] = arc[k - 1] + std::hypot(profile[k].radius - profile[k - 1].radius, profile[k].y - profile[k - 1].y);
  // A profile without length would otherwise divide by zero when v is computed.
  const float total = arc.back() > 0.0f ? arc.back() : 1.0f;
  std::vector<uint32_t> ringStart(profile.size());
  for (size_t k = 0; k < profile.size(); ++k) {
    const ProfilePoint& p = profile[k];
    ringStart[k] = static_cast<uint32_t>(b.m.positions.size());
    const float v = 1.0f - arc[k] / total;
    const bool pole = p.radius <= 0.0f;
    // A pole gets one vertex per segment, centred over it, so its triangles keep their own
    // UV area; rings repeat the seam vertex (u = 0 and u = 1).
    const int count = pole ? segments : segments + 1;
    for (int s = 0; s < count; ++s) {
      // With 4 segments a ring has u = 0, 0.25, 0.5, 0.75 and 1, while a pole has 0.125, 0.375,
      // 0.625 and 0.875, the middle of each segment.
      const float u = (static_cast<float>(s) + (pole ? 0.5f : 0.0f)) / static_cast<float>(segments);
      const float phi = u * 2.0f * Mathf::PI;
      const float c = std::cos(phi), sn = std::sin(phi);
      b.Vertex({p.radius * c, p.y, p.radius * sn}, {p.nr * c, p.ny, p.nr * sn},
               InCell({u, v}, cellMin.x, cellMin.y, cellSize.x, cellSize.y));
    }
  }
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const bool topPole = profile[k].radius <= 0.0f, bottomPole = profile[k + 1].radius <= 0.0f;
    for (int s = 0; s < segments; ++s) {
      // a is the upper ring and b the lower. s + 1 needs no wrap-around because a ring has
      // segments + 1 vertices; a pole has one per segment, so both of its corners are the same
      // vertex.
      const uint32_t a0 = ringStart[k] + s, a1 = ringStart[k] + (topPole ? s : s + 1);
      const uint32_t b0 = ringStart[k + 1] + s, b1 = ringStart[k + 1] + (bottomPole ? s : s + 1);
      // Next to a pole one of the quad's two triangles would have no area, so only the other is
      // added.
      if (topPole) {
        b.Triangle(a0, b0, b1);
      } else if (bottomPole) {
        b.Triangle(a0, b0, a1);
      } else {
        b.Triangle(a0, b0, b1);
        b.Triangle(a0, b1, a1);
      }
    }
  }
}

// Profile of a capsule whose straight middle part has half-length halfMiddle (0: a sphere).
std::vector<ProfilePoint> CapsuleProfile(float radius, float halfMiddle, int segments) {
  // Steps from pole to equator: 16 segments give 4, so a sphere has 9 profile points and a capsule
  // 10. The minimum of 2 keeps a ring between pole and equator at low segment counts.
  const int quarter = std::max(2, segments / 4);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= quarter; ++i) {
    const float a = 0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(quarter);
    profile.push_back({i == 0 ? 0.0f : radius * std::sin(a), halfMiddle + radius * std::cos(a), std::cos(a), std::sin(a)});
  }
  // With a straight middle the equator is repeated at -halfMiddle, and the wall spans the two
  // rings. A sphere starts at 1, since its second equator would coincide with the first.
  for (int i = halfMiddle > 0.0f ? 0 : 1; i <= quarter; ++i) {
    const float a = 0.5f * Mathf::PI * (1.0f + static_cast<float>(i) / static_cast<float>(quarter));
    // The last radius is written as 0 because the sine of a rounded pi is not exactly 0; this puts
    // the pole on the axis and lets Revolve recognise it.
    profile.push_back(
        {i == quarter ? 0.0f : radius * std::sin(a), -halfMiddle + radius * std::cos(a), std::cos(a), std::sin(a)});
  }
  return profile;
}

// The inverse transpose keeps normals perpendicular under uneven scaling. Scaling x by 2 turns the
// tangent (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0); their dot product
// is still 0. Lengths change, so normalise the result.
Matrix4x4 NormalMatrix(const Matrix4x4& m) {
  Matrix4x4 inv = m.inverse(), t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t(r, c) = inv(c, r);
  return t;
}

// Determinant of the rotation and scale part; a negative value means the transform mirrors.
float Determinant3(const Matrix4x4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

}  // namespace

// A mesh without submeshes counts as one range over all indices, whatever slot is asked for.
// Otherwise a slot out of range gives a default SubMesh.
SubMesh Mesh::subMesh(int slot) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  if (slot < 0 || slot >= static_cast<int>(submeshes.size())) return {};
  return submeshes[static_cast<size_t>(slot)];
}

// Call again after changing positions, since the stored bounds do not follow by themselves. They
// hold the centre and the half size.
void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vector3 lo = positions[0], hi = positions[0];
  for (const Vector3& p : positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Mesh Mesh::Box() {
  // Six faces in a 3 × 2 atlas. t × b = n, so (t, b) is the face's own (u, v) frame.
  struct Face {
    Vector3 n, t, b;
  };
  static const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  // Faces share no vertices, 24 in all, so each keeps its own flat normal and its own chart.
  Builder b;
  for (int f = 0; f < 6; ++f) {
    const Face& face = faces[f];
    // Column and row of the face's cell: face 4 is in column 1, row 1, so its cell starts at (1/3,
    // 1/2).
    const float cx = static_cast<float>(f % 3) / 3.0f, cy = static_cast<float>(f / 3) / 2.0f;
    uint32_t v[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const float u = corner[i][0], w = corner[i][1];
      const Vector3 p = face.n * 0.5f + face.t * (u - 0.5f) + face.b * (w - 0.5f);
      v[i] = b.Vertex(p, face.n, InCell({u, w}, cx, cy, 1.0f / 3.0f, 0.5f));
    }
    b.Triangle(v[0], v[1], v[2]);
    b.Triangle(v[0], v[2], v[3]);
  }
  return b.Done();
}

Mesh Mesh::Sphere(int segments) {
  segments = std::max(segments, 3);
  Builder b;
  Revolve(b, CapsuleProfile(0.5f, 0.0f, segments), segments, {0, 0}, {1, 1});
  return b.Done();
}

Mesh Mesh::Capsule(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  // Written as a negated test so that NaN also gets the default radius.
  if (!(radius > 0.0f)) radius = 0.5f;
  // height includes both round ends: radius 0.5 and height 2 leave a half middle of 0.5. A height
  // below the diameter, or one that is not finite, gives a sphere.
  const float halfMiddle = std::isfinite(height) ? std::max(0.0f, height * 0.5f - radius) : 0.0f;
  Builder b;
  Revolve(b, CapsuleProfile(radius, halfMiddle, segments), segments, {0, 0}, {1, 1});
  return b.Done();
}

Mesh Mesh::Cylinder(int segments) {
  segments = std::max(segments, 3);
  // h is half the height, so the cylinder is 1 across and 2 tall.
  const float r = 0.5f, h = 1.0f;
  Builder b;
  // Side in the lower half of the atlas, the two caps side by side above it.
  const std::vector<ProfilePoint> side = {{r, h, 0, 1}, {r, -h, 0, 1}};
  // The side's normals point straight outwards and the caps add their own rim vertices, which
  // keeps the edge between them sharp in the lighting.
  Revolve(b, side, segments, {0, 0}, {1, 0.5f});
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? h : -h;
    const Vector3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    const float cx = cap == 0 ? 0.0f : 0.5f;
    const uint32_t centre = b.Vertex({0, y, 0}, n, InCell({0.5f, 0.5f}, cx, 0.5f, 0.5f, 0.5f));
    const uint32_t first = static_cast<uint32_t>(b.m.positions.size());
    // The cap's UVs are a flat disc filling its cell, with no seam, so the rim has just one vertex
    // per segment and the last triangle wraps to the first by the modulo.
    for (int s = 0; s < segments; ++s) {
      const float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(phi), sn = std::sin(phi);
      b.Vertex({r * c, y, r * sn}, n, InCell({0.5f + 0.5f * c, 0.5f + 0.5f * sn}, cx, 0.5f, 0.5f, 0.5f));
    }
    for (int s = 0; s < segments; ++s)
      b.Triangle(centre, first + s, first + static_cast<uint32_t>((s + 1) % segments));
  }
  return b.Done();
}

Mesh Mesh::Plane(int subdivisions) {
  const int n = std::max(subdivisions, 1);
  Builder b;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
      b.Vertex({u - 0.5f, 0.0f, v - 0.5f}, Vector3::up(), {u, v});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // a is the grid vertex at (i, j) and c its neighbour one row further along +z; a row holds n
      // + 1 vertices.
      const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), c = a + static_cast<uint32_t>(n + 1);
      // With n = 1 the edges are (1, 0, 0) and (1, 0, 1), whose cross product is (0, -1, 0). That
      // opposes the up normals, so Triangle swaps two corners.
      b.Triangle(a, a + 1, c + 1);
      b.Triangle(a, c + 1, c);
    }
  return b.Done();
}

Mesh Mesh::Combine(const std::vector<Part>& parts, bool oneSlotPerPart) {
  Mesh out;
  // The smallest square grid that holds all parts: 5 parts need 3 × 3 cells, and part 4 starts at
  // (1/3, 1/3). The minimum of 1 avoids dividing by zero for an empty list.
  const int cells = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(parts.size())))));
  const float cell = 1.0f / static_cast<float>(cells);
  for (size_t p = 0; p < parts.size(); ++p) {
    const Mesh* mesh = parts[p].mesh;
    // A part without a mesh leaves its cell empty and gets no submesh, so with oneSlotPerPart the
    // slots count only the parts that have a mesh.
    if (!mesh) continue;
    const Matrix4x4& m = parts[p].transform;
    const Matrix4x4 nm = NormalMatrix(m);
    // Mirroring turns triangles inside out, so their index order is reversed below to keep them
    // facing outwards.
    const bool mirrored = Determinant3(m) < 0.0f;
    // A part's indices count from its own first vertex; this offset moves them to where its
    // vertices land in the merged mesh.
    const uint32_t base = static_cast<uint32_t>(out.positions.size());
    const float cx = static_cast<float>(static_cast<int>(p) % cells) * cell;
    const float cy = static_cast<float>(static_cast<int>(p) / cells) * cell;
    for (size_t v = 0; v < mesh->positions.size(); ++v) {
      out.positions.push_back(m.MultiplyPoint3x4(mesh->positions[v]));
      // Missing normals become up and missing UVs the cell's corner, so the three vertex arrays
      // stay equally long.
      out.normals.push_back(v < mesh->normals.size() ? nm.MultiplyVector(mesh->normals[v]).normalized() : Vector3::up());
      const Vector2 uv = v < mesh->uvs.size() ? mesh->uvs[v] : Vector2{0, 0};
      // Source UVs must lie in 0..1, or the part reaches into its neighbours' cells.
      out.uvs.push_back({cx + uv.x * cell, cy + uv.y * cell});
    }
    const uint32_t start = static_cast<uint32_t>(out.indices.size());
    // Leftover indices that do not make a full triangle are dropped.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
      if (mirrored)
        out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
      else
        out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
    }
    // The range covers everything the part added; submeshes the source mesh had are not carried
    // over.
    if (oneSlotPerPart) out.submeshes.push_back({start, static_cast<uint32_t>(out.indices.size()) - start});
  }
  out.RecalculateBounds();
  return out;
}

}  // namespace engine
