/*
 * Gives the ZRF translator its behaviour: the accessors hand out strings held in this file, and
 * Import and Export pass their arguments straight to importFile and exportFile.
 */
#include "plugins/zrf/ZRFTranslator.h"

#include "plugins/zrf/ZRFSceneImport.h"
#include "plugins/zrf/export/ZRFSceneExport.h"

#include "core/objects/XTypedObjectImpl.h"

namespace KQX {
template class XTypedObject<zrfplugin::ZRFImportTable>;
template class XTypedDef<zrfplugin::ZRFImportTable>;
} // namespace KQX

namespace zrfplugin {

namespace {
// The accessors return references to these strings, which therefore need static lifetime.
const std::wstring kExtension = L"ZRF";
const std::wstring kFilter = L"ZRF Files (*.zrf)|*.zrf;*.ZRF";
} // namespace

const std::wstring& ZRFImportDef::Extension() const { return kExtension; }

const std::wstring& ZRFImportDef::Filter() const { return kFilter; }

bool ZRFImportDef::Import(KQX::XScene& scene, const std::wstring& path) { return importFile(scene, path); }

bool ZRFImportDef::Export(KQX::XScene& scene, const std::wstring& path) { return exportFile(scene, path); }

} // namespace zrfplugin
