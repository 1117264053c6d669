// Registers every component class the data files may name, engine and game alike.
#pragma once

namespace app {

/// Idempotent; call before loading any data.
void RegisterAllComponents();

}  // namespace app
