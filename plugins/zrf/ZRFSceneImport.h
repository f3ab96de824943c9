#pragma once
/// \file
/// The ZRF import entry: reads a ZRF file into a scene with the options of
/// the application's "ImportFile" settings object (ImportMode, LinearUnits,
/// AngularUnits, Characterize).

#include <string>

namespace KQX {
class XScene;
}

namespace zrfplugin {

/// True when the file was read into the scene; false, with the scene
/// untouched, when the "ImportFile" settings object is missing or the file
/// does not load.
bool importFile(KQX::XScene& scene, const std::wstring& path);

} // namespace zrfplugin
