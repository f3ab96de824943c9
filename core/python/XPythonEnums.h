#pragma once
/// \file
/// The two enumerations of the module `kqx` that have no core type of their
/// own: the planes of the trajectory tools and the trajectory controller's
/// edit modes (the scene's edit modes 1 and 2; there is no mode 0 here).

namespace KQX {

enum XPlane : int { XYPlane = 0, YZPlane = 1, XZPlane = 2 };

enum TrajectoryControllerNodeEditModes : int { TranslationKeysEditMode = 1, TimingHandlesEditMode = 2 };

} // namespace KQX
