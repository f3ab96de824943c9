/*
 * Finds the application's export settings object and hands it, with the path, to an exporter made
 * for this one call, whose result it returns.
 */
#include "plugins/zrf/export/ZRFSceneExport.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/commands/XFileCommands.h"
#include "plugins/zrf/export/ZRFFileExporter.h"

namespace zrfplugin {

bool exportFile(KQX::XScene& scene, const std::wstring& path)
{
    KQX::XApplication& app = KQX::XApplication::Instance();
    const KQX::XExportFile options(app.Settings().Object(KQX::XExportFile::TypeID));
    if (!options.IsValid()) {
        app.LogError(L"Unable to export to \"%ls\": there are no \"%ls\" settings", path.c_str(),
                     KQX::XExportFile::TypeID.c_str());
        return false;
    }
    // Constructing the exporter initialises the ZRF library and destroying it cleans up, so the
    // early return above touches neither.
    ZRFFileExporter exporter(scene);
    return exporter.exportFile(options, path);
}

} // namespace zrfplugin
