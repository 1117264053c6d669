// The paint set-ups a data file must get right to be painted, checked on its loaded
// (dormant) object trees: the data validator's game-side check, registered by the app.
// The same faults, met in play, are logged once and leave the object unpainted.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
}

namespace game {

/// Appends one problem per broken paint set-up at or below root, and one per paint radius,
/// lifetime, hit count or fill time of 0 or less. file is the data file's
/// display name ("templates/paint/X.json"); each problem's path names the object
/// ("/Level/Ground") and the message its component.
void CheckPaintData(engine::GameObject& root, const std::string& file, engine::LoadErrors& problems);

}  // namespace game
