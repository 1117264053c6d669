// Angle and number helpers in the game's conventions: degrees, headings measured from the
// +y axis of a 2D vector towards its +x axis, normalised to [0, 360).
#pragma once

#include "engine/math/Vector2.h"

namespace game::GameMaths {

/// (sin r, cos r): the unit vector of a heading.
engine::Vector2 RadianToVector2(float radian);
engine::Vector2 DegreeToVector2(float degree);
/// atan2(x, y) in degrees, in [0, 360): (0,1) → 0, (1,0) → 90, (0,-1) → 180, (-1,0) → 270.
float Vector2ToDegree(engine::Vector2 vector);
/// The heading from the first point to the second.
float DegreeBetweenVectors(engine::Vector2 vector1, engine::Vector2 vector2);
float NormalizeDegree(float degree);
/// startDegree turned towards targetDegree the shorter way by at most degreeValue.
float DirectDegree(float startDegree, float targetDegree, float degreeValue);
/// Size of the shortest angular difference, in [0, 180].
float DeltaAngleNoSign(float degree1, float degree2);
/// True when a uniform draw from [0, 100] is greater than value.
bool CheckRandom(float value);
/// Ease-in-out curve: 0 at 0, about 1 at 1.
float SmoothNumber(float number);

}  // namespace game::GameMaths
