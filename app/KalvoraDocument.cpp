#include "app/KalvoraDocument.h"

#include "core/commands/XFileChooser.h"
#include "numerics/Timer.h"
#include "scenegraph/scene/Scene.h"

namespace kalvora {

bool KalvoraDocument::loadFile(const std::wstring& path)
{
    KQP::Timer timer(true);
    if (!readDatabaseXML(path))
        return false;
    timer.stopAndPrint("Load file");
    return true;
}

bool KalvoraDocument::saveFile(const std::wstring& path)
{
    return writeDatabaseXML(path, &sg::Scene::excludeAttribute);
}

int KalvoraDocument::choose(const wchar_t* title, bool save, std::wstring& path) const
{
    const std::wstring filter =
        save ? getFileDialogFileTypeStringForSaving() : getFileDialogFileTypeStringForOpening();
    return KQX::FileChooser().Choose(title, filter, save, path) ? DialogAccepted : 0;
}

int KalvoraDocument::showFileOpenDialog(std::wstring& path) const { return choose(L"Open", false, path); }

int KalvoraDocument::showFileSaveAsDialog(std::wstring& path) const { return choose(L"Save as", true, path); }

int KalvoraDocument::showFileSaveCopyDialog(std::wstring& path) { return choose(L"Save copy", true, path); }

} // namespace kalvora
