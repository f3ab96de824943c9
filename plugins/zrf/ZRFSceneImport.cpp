/*
 * Fetches the ImportFile settings object and stops with false if it is not valid; only then is an
 * importer made on the scene, and its own result is returned unchanged.
 */
#include "plugins/zrf/ZRFSceneImport.h"

#include "plugins/zrf/ZRFFileImporter.h"

#include "core/application/XApplication.h"
#include "core/application/XSettings.h"
#include "core/commands/XFileCommands.h"

namespace zrfplugin {

bool importFile(KQX::XScene& scene, const std::wstring& path)
{
    const KQX::XImportFile options(KQX::XApplication::Instance().Settings().Object(KQX::XImportFile::TypeID));
    if (!options.IsValid())
        return false;
    ZRFFileImporter importer(scene);
    return importer.importFile(options, path);
}

} // namespace zrfplugin
