// Base maps drawn at load time from a short description, so the repository ships no image
// for a surface's look. The texture loader uses data/textures/NAME.json when it exists,
// else data/textures/NAME.png.
//
// data/textures/NAME.json (unknown keys are errors):
//   { "pattern": "tiles",                 // tiles | planks | stripes | bricks | checker | noise | splat
//     "size": 128,                        // texels per side: a power of two, 8..512 (default 128)
//     "colors": ["#C9B79C", "#A8957A"],   // as in materials: "#RRGGBB[AA]" or [r, g, b(, a)] in 0..1
//     "seed": 1,                          // any integer: picks cell colours and noise (default 1)
//     "mottle": 0,                        // 0..1: soft noise darkening and lightening it all (default 0)
//     ... the pattern's own keys, below }
//
//   tiles    square tiles, each one of "colors" (seeded pick), with grout lines between:
//            "cells": 8 (tiles per side, 1..size/2), "grout": "#6E6252",
//            "groutWidth": 2 (texels, 0..tile width - 1)
//   planks   rows of boards, each row's joints shifted by a seeded amount, each board one of
//            "colors" with wood grain: "boards": 4 (rows, 1..size/4), "boardsPerRow": 2
//            (1..size/4), "gap": "#4A3220", "gapWidth": 1 (texels), "grain": 0.35 (0..1)
//   stripes  bands of "colors" in turn (two or more): "angle": 45 (degrees from the u axis
//            the stripes run along; 0 is horizontal bands), "repeats": 4 (colour cycles across
//            the texture, 1..size/4), "widths": [1, 1] (one relative width per colour, > 0;
//            default all equal). The angle snaps to the nearest one that tiles: the bands'
//            normal crosses the texture a whole number of times along u and along v.
//   bricks   running bond (every other row shifted by half a brick), each brick one of
//            "colors": "rows": 8 (even, 2..size/4), "bricksPerRow": 4 (1..size/4),
//            "mortar": "#D8D0C0", "mortarWidth": 2 (texels)
//   checker  squares cycling through "colors" (two or more): "cells": 8 (squares per side,
//            1..size/2, a multiple of the number of colours so they alternate across the edge)
//   noise    a soft mottled surface blending along "colors" (two or more, a ramp from the
//            first to the last): "scale": 4 (blobs per side, 1..size/4), "octaves": 4 (1..6)
//   splat    a paint splat's outline for decal shapes: the first of "colors" (default white)
//            everywhere, alpha 1 inside and 0 outside over a soft edge 1.5 texels wide. A
//            centred blob whose edge wobbles with seeded harmonics, droplets flung round it,
//            and optional runs trailing one way: "radius": 0.28 (of the side, 0.05..0.4),
//            "wobble": 0.2 (how far the edge swings, of the radius, 0..0.6; radius ×
//            (1 + wobble) at most 0.45), "harmonics": 5 (waves round the edge, 1..8),
//            "droplets": 5 (0..16), "drips": 0 (runs, 0..8), "dripAngle": 270 (degrees from the
//            u axis the runs trail towards; 270 is towards v = 0), "dripLength": 0.2 (of the
//            side, the longest run beyond the blob's edge, 0..0.45). Whatever would come
//            within two texels of the texture's edge is pulled in.
//   icon     a UI icon (IconShapes: coin, menu, restart, pause, settings, play, close, home,
//            gift, boss, weapon, lock, star) as an alpha mask in the first of "colors"
//            (default white); its detail (a coin's rim, a gift's ribbon...) in the second
//            colour, or cut out when there is one: "icon": "coin", "margin": 0.06 (of the side
//            kept clear round it, 0..0.3).
//
// Every pattern tiles across its edges (a splat by keeping clear of them) (grout, mortar and gap lines straddle them) and the
// same description always gives the same pixels: randomness comes only from "seed".
// Problems name their JSON path ("/colors/1: expected a colour ...", "/size: must be a power
// of two from 8 to 512"); the loader and the validator check add the file.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

namespace engine {

class DataPaths;

class ProceduralTexture {
 public:
  /// The texture a description asks for (size × size, rows bottom to top, version 0), or
  /// every problem of it with its JSON path and no file.
  static Result<std::shared_ptr<Texture>, LoadErrors> FromJson(const nlohmann::json& description);
  /// Reads and draws data/textures/NAME.json: the texture, or every problem, each naming
  /// the file ("textures/NAME.json").
  static Result<std::shared_ptr<Texture>, LoadErrors> Read(const DataPaths& paths, const std::string& name);
  /// Whether data/textures/NAME.json exists (so NAME is drawn, not decoded from a PNG).
  static bool HasDescription(const DataPaths& paths, const std::string& name);
};

}  // namespace engine
