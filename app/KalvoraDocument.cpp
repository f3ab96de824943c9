/*
 * Loads and saves an object database and asks for its file names. Loading checks the first bytes
 * of the file to choose between the binary loader and the inherited XML reader. Saving writes XML
 * whichever form was read, so a database opened from a binary file is saved as XML. The three
 * dialogs share one helper and differ only in title and in open or save mode.
 */
#include "app/KalvoraDocument.h"

#include "core/commands/XFileChooser.h"
#include "database/base/Log.h"
#include "database/changes/Database.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/SaverBinary.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/TextEncoding.h"
#include "numerics/Timer.h"
#include "platform/kqutils/BasicLogger.h"
#include "scenegraph/scene/Scene.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace kalvora {

namespace {

/// Whether the file starts as the database's binary streams do.
bool isBinaryDatabaseFile(const std::wstring& path)
{
    std::ifstream file(db::fileNameFromWide(path), std::ios::binary);
    char head[db::SaverBinary::kMagicSize] = {};
    // A file that cannot be opened, or is shorter than the magic, fails the read and counts as not
    // binary, so loadFile passes it to the XML reader.
    return file.read(head, sizeof head) && std::memcmp(head, db::SaverBinary::kMagic, sizeof head) == 0;
}

} // namespace

bool KalvoraDocument::loadFile(const std::wstring& path)
{
    KQP::Timer timer(true);
    if (!(isBinaryDatabaseFile(path) ? readDatabaseBinary(path) : readDatabaseXML(path)))
        return false;
    // The time goes to the log, never to standard output, which belongs to
    // a batch script that runs the core without a window.
    const float ms = timer.stop();
    // Without a logger the time is dropped and the load still succeeds.
    if (KQutils::BasicLogger* logger = db::getLogger()) {
        std::wostringstream line;
        line << L"Load file took " << ms << L" ms";
        logger->log(KQutils::BasicLogger::Info, line.str().c_str());
    }
    return true;
}

bool KalvoraDocument::readDatabaseBinary(const std::wstring& path)
{
    db::FileInputStream stream(path, db::BinaryMode);
    db::LoaderBinary loader(stream, 0, nullptr);
    const bool loaded = loader.load(static_cast<db::Attribute*>(getDatabase()));
    // The loader ends with this call, so its message is handed to the document here.
    if (!loaded)
        setLastLoadError(loader.getErrorMessage());
    return loaded;
}

bool KalvoraDocument::saveFile(const std::wstring& path)
{
    return writeDatabaseXML(path, &sg::Scene::excludeAttribute);
}

int KalvoraDocument::choose(const wchar_t* title, bool save, std::wstring& path) const
{
    const std::wstring filter =
        save ? getFileDialogFileTypeStringForSaving() : getFileDialogFileTypeStringForOpening();
    // The chooser's answer becomes a dialog code: DialogAccepted for true, 0 otherwise.
    return KQX::FileChooser().Choose(title, filter, save, path) ? DialogAccepted : 0;
}

int KalvoraDocument::showFileOpenDialog(std::wstring& path) const { return choose(L"Open", false, path); }

int KalvoraDocument::showFileSaveAsDialog(std::wstring& path) const { return choose(L"Save as", true, path); }

int KalvoraDocument::showFileSaveCopyDialog(std::wstring& path) { return choose(L"Save copy", true, path); }

} // namespace kalvora
