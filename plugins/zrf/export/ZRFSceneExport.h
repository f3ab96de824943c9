#pragma once
/// \file
/// The ZRF export of a scene, as the ZRF translator calls it: the options
/// come from the application's "ExportFile" settings object.

#include <string>

namespace KQX {
class XScene;
}

namespace zrfplugin {

/// Writes the transform hierarchies of `scene` (only the selected ones when
/// the option ExportSelected is on) and their animation, sampled frame by
/// frame over the scene's range, to the ZRF file at `path`. True when the
/// file was written; false, with the reason logged, when the "ExportFile"
/// settings object is missing, nothing is there to export or the save
/// fails (an existing file at `path` is then left as it was). The scene's
/// Time, units and undo history are as they were before.
bool exportFile(KQX::XScene& scene, const std::wstring& path);

} // namespace zrfplugin
