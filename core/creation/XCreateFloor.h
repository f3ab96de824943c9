#pragma once
/// \file
/// "CreateFloor": a floor for the scene's physics to land on. It makes a
/// character named "floor" whose one physics joint holds a box body 20 x 0.1
/// x 20 whose top lies at height 0, with "MotionEnabled" off: the body stays
/// where it stands while the simulation runs (a kinematic actor) and every
/// other body collides with it. The floor's physics joint ends up selected;
/// move or resize its body as any other.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_PLAIN_COMMAND(CreateFloor, KQX_COMMAND_RUNS)

} // namespace KQX
