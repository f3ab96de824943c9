// dbui::Document: the document life cycle over one database.

#include "dbui/Document.h"

#include "database/base/Log.h"
#include "database/changes/Database.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/streams/TextEncoding.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "widgets/shell/KQFileHistory2.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace dbui {

namespace {

// Shown after construction and after doClose(); createNew() replaces it with the title below.
constexpr const wchar_t* NoFileOpenTitle = L"No file open";
constexpr const wchar_t* UnnamedTitle = L"Unnamed";

// Message-box styles and answers (wx's bits).
constexpr long StyleCentre = 0x1;
constexpr long StyleYes = 0x2;
constexpr long StyleOK = 0x4;
constexpr long StyleNo = 0x8;
constexpr long StyleCancel = 0x10;
constexpr long IconWarning = 0x100;
constexpr long IconQuestion = 0x400;
// The answers have the same values as the style bits of their buttons: StyleYes 0x2 is 2,
// StyleCancel 0x10 is 16.
constexpr int AnswerYes = 2;
constexpr int AnswerCancel = 16;

// Empty while no environment data is set, which callers must allow for.
std::wstring appDisplayName()
{
    return VEK::gVEK.envData ? VEK::gVEK.envData->getAppDisplayName().ToStdWstring() : std::wstring();
}

// Returns the dialog's own answer. The path is filled in whatever the answer, so callers must
// check the answer before they use it.
int runFileDialog(const wchar_t* caption, const std::wstring& filter, long style, const std::wstring& preset,
                  std::wstring& path)
{
    wxFileDialog dialog(nullptr, caption, wxString(), wxString(), filter, style);
    if (!preset.empty())
        dialog.SetPath(preset);
    const int answer = dialog.ShowModal();
    path = dialog.GetPath().ToStdWstring();
    return answer;
}

/// The bytes of a file name as the system sees it: the same form the
/// database's file streams open, whatever the process's locale.
std::string nativeName(const std::wstring& path) { return db::fileNameFromWide(path); }

/// Eight hex digits of the FNV-1a hash of the file name's bytes: recovery
/// files of equally named documents of different folders stay apart.
std::wstring recoveryTag(const std::wstring& path)
{
    // Starts from the FNV offset basis and wraps modulo 2^32 by unsigned arithmetic. A file named
    // "a" gives "e40c292c".
    std::uint32_t hash = 2166136261u;
    for (const char c : nativeName(path))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Eight digits, padded with zeros, and the terminator.
    wchar_t digits[9];
    std::swprintf(digits, 9, L"%08x", static_cast<unsigned>(hash));
    return digits;
}

/// The database library's logger (the program's) records a failed open.
void logOpenFailure(const std::wstring& path, const std::wstring& reason)
{
    if (KQutils::BasicLogger* logger = db::getLogger())
        logger->log(KQutils::BasicLogger::ERR, L"Cannot open '" + path + L"': " + reason);
}

} // namespace

// The database is only pointed to, and the destructor still uses it, so it must outlive the
// document. Content it already holds counts as unchanged, because resetHistory() sets a checkpoint
// at the end.
Document::Document(db::Database& database, const std::wstring& fileExtension)
    : observers(VEK::gVEK.logger), m_database(&database), m_title(NoFileOpenTitle), m_fileExtension(fileExtension)
{
    m_database->observers.add(this, 2);
    resetHistory();
}

Document::~Document() { m_database->observers.remove(this, 1); }

std::wstring Document::getTitleWithChangeIndicator() const
{
    return hasChangedSinceLastSave() ? m_title + L" *" : m_title;
}

// The checkpoint alone is not enough: after a failed open the old content is loaded back with a
// fresh checkpoint, and m_changedBeyondHistory then remembers that it had unsaved changes.
bool Document::hasChangedSinceLastSave() const
{
    return m_changedBeyondHistory || m_database->hasChangedSinceCheckpoint();
}

void Document::applyPendingEdits()
{
    if (m_database)
        m_database->applyPendingEdits();
}

// Takes entry 0 as the latest one. The result serves as the preset of the file dialogs, which
// leave the path alone when it is empty.
std::wstring Document::getMostRecentFile() const
{
    if (!m_fileHistory || m_fileHistory->getFileCount() == 0)
        return std::wstring();
    return m_fileHistory->getFile(0).ToStdWstring();
}

// Asks about unsaved changes first, so that a cancel at either question leaves the open document
// as it was. Observers hear of the old document closing before they hear of the new one.
Document::ErrorCode Document::createNew()
{
    if (!canClose())
        return Cancelled;
    if (showFileNewDialog() != DialogAccepted)
        return Cancelled;
    {
        // The inner scope ends the change block before resetHistory() clears the undo history, so
        // the block is not still open at that point.
        db::ChangeBlock block(m_database, L"New Document");
        doClose();
    }
    resetHistory();
    m_filename.clear();
    // Set after doClose(), which has put the title for no open file there.
    m_title = UnnamedTitle;
    observers.notify(&DocumentObserver::onDocumentCreated);
    return Done;
}

Document::ErrorCode Document::open()
{
    std::wstring path;
    if (showFileOpenDialog(path) != DialogAccepted)
        return Cancelled;
    return open(path);
}

Document::ErrorCode Document::open(const std::wstring& path)
{
    // The message is shown here and not in openKeepingPrevious(), because openRecent() reports the
    // same failure with a question of its own.
    const ErrorCode result = openKeepingPrevious(path);
    if (result == LoadFailed)
        messageBox(L"Cannot open '" + path + L"':\n" + m_lastLoadError + L".", StyleOK | StyleCentre | IconWarning);
    return result;
}

// Loads a file in place of the open document and puts the old content back if that fails. The
// content is held in memory as XML, and file name, title and change state are copied before
// doClose() resets them. The undo history does not survive a failed load. No message box tells of
// a load failure; callers find the reason in m_lastLoadError.
Document::ErrorCode Document::openKeepingPrevious(const std::wstring& path)
{
    if (!canClose())
        return Cancelled;
    // An empty reason also clears the text of an earlier failure, which the check after doOpen()
    // relies on.
    m_lastLoadError = unreadableReason(path);
    if (!m_lastLoadError.empty()) {
        // Nothing to load: the open document is not touched at all.
        logOpenFailure(path, m_lastLoadError);
        return LoadFailed;
    }
    // The open content, kept to be put back should the file not load.
    db::MemoryBlock previous;
    bool kept = false;
    {
        db::MemoryOutputStream out(previous, db::UTF8Encoding);
        db::SaverXML saver(out, 0);
        kept = saver.save(m_database);
    }
    const std::wstring previousFile = m_filename;
    const std::wstring previousTitle = m_title;
    // Can still be true here: the user may have answered No when asked to save, and the restored
    // document must then show as changed.
    const bool previousChanged = hasChangedSinceLastSave();
    doClose();
    const ErrorCode result = doOpen(path);
    if (result != LoadFailed)
        return result;
    // The reader gave no reason. The wording is a clause without a full stop, since callers set it
    // into a longer sentence.
    if (m_lastLoadError.empty()) {
        const std::wstring name = appDisplayName();
        m_lastLoadError = name.empty() ? L"it is no document of this program" : L"it is not a " + name + L" document";
    }
    logOpenFailure(path, m_lastLoadError);
    if (kept) {
        db::MemoryInputStream in(previous);
        db::LoaderXML loader(in, 0, nullptr);
        if (!loader.load(static_cast<db::Attribute*>(m_database)))
            m_database->clear();
    }
    resetHistory();
    m_filename = previousFile;
    m_title = previousTitle;
    // Must follow resetHistory(), which clears the flag.
    m_changedBeyondHistory = previousChanged;
    // Observers were told that the document closed, so the restored one is announced like a newly
    // opened one.
    observers.notify(&DocumentObserver::onDocumentCreated);
    return LoadFailed;
}

// Finds reasons that can be known before anything is closed; an empty result means that loading
// may be tried, not that it will succeed. The error_code form of status() reports problems without
// throwing.
std::wstring Document::unreadableReason(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(nativeName(path), error);
    if (!std::filesystem::exists(status))
        return L"the file does not exist";
    // Tested before access(), which would accept a readable folder.
    if (std::filesystem::is_directory(status))
        return L"it is a folder, not a file";
    if (::access(nativeName(path).c_str(), R_OK) != 0)
        return L"the file cannot be read (" + wxString(std::strerror(errno)).ToStdWstring() + L")";
    return std::wstring();
}

// Without a history, or when the entry's name is empty, this fails without a message. A cancelled
// open does not lead to the question about removing the entry.
Document::ErrorCode Document::openRecent(int index)
{
    if (!m_fileHistory)
        return LoadFailed;
    const std::wstring path = m_fileHistory->getFile(index).ToStdWstring();
    if (path.empty())
        return LoadFailed;
    const ErrorCode result = openKeepingPrevious(path);
    if (result == LoadFailed) {
        const std::wstring text =
            L"File '" + path + L"' could not be loaded: " + m_lastLoadError + L".\nRemove from recent files list?";
        if (messageBox(text, StyleYes | StyleNo) == AnswerYes)
            m_fileHistory->removeFromHistory(index);
    }
    return result;
}

// More than a query: it may apply pending edits, show the save prompt and write the file. A failed
// save counts as no, so that changes the user wanted to keep are not dropped.
bool Document::canClose()
{
    const ErrorCode answer = userSavedOrAgreedToLoss();
    return answer != Cancelled && answer != SaveFailed;
}

// Closes without asking, so unsaved changes are lost; closeIfAllowed() is the form that asks.
Document::ErrorCode Document::close() { return doClose(); }

Document::ErrorCode Document::closeIfAllowed() { return canClose() ? doClose() : Cancelled; }

Document::ErrorCode Document::save()
{
    if (!m_filename.empty())
        return save(m_filename);
    std::wstring path;
    if (showFileSaveAsDialog(path) != DialogAccepted)
        return Cancelled;
    // The dialog asked about the name it was given, not about one with the
    // extension added: a file of that name is asked about here.
    const std::wstring target = withExtension(path);
    return target == path ? save(target) : saveCopy(target);
}

// Writes the document and, only on success, makes path its file. After a failure the name, title
// and checkpoint stay as they were, so the document still counts as changed.
Document::ErrorCode Document::save(const std::wstring& path)
{
    // Applied before writing, so that the file includes them.
    applyPendingEdits();
    // The user has already been told why, so the refusal is returned as a cancel and not reported
    // again as a failed save.
    if (refuseUnwritable(path))
        return Cancelled;
    // Both members are set before the attempt because signalSaveFailed() builds its message from
    // them.
    m_lastSaveFile = path;
    m_lastSaveError.clear();
    if (!saveFile(path)) {
        // Every way of saving reports its failure.
        signalSaveFailed();
        return SaveFailed;
    }
    bindToSavedFile(path);
    observers.notify(&DocumentObserver::onDocumentSaved);
    return Done;
}

// Asks before it overwrites an existing file, then goes through save(), so the document is bound
// to the new path afterwards.
Document::ErrorCode Document::saveCopy(const std::wstring& path)
{
    std::error_code error;
    if (std::filesystem::exists(nativeName(path), error)) {
        // Checked before the question, so that nobody confirms an overwrite that is then refused.
        if (refuseUnwritable(path))
            return Cancelled;
        const std::wstring text = path + L" already exists.  Are you sure you want to overwrite it?";
        if (messageBox(text, StyleOK | StyleCancel | StyleCentre) == AnswerCancel)
            return Cancelled;
    }
    return save(path);
}

Document::ErrorCode Document::saveAs(const std::wstring& path)
{
    // A name from the dialog was confirmed there, overwriting included: no
    // second question.
    ErrorCode result;
    // A given path goes through saveCopy(), which asks if the file exists; an empty one brings up
    // the dialog.
    if (!path.empty()) {
        result = saveCopy(withExtension(path));
    } else {
        std::wstring chosen;
        if (showFileSaveAsDialog(chosen) != DialogAccepted)
            return Cancelled;
        // The dialog asked about the name it was given, not about one with
        // the extension added.
        const std::wstring target = withExtension(chosen);
        result = target == chosen ? save(target) : saveCopy(target);
    }
    return result;
}

// With the extension "abc", "/data/plan" becomes "/data/plan.abc", while "/data/plan.txt" keeps
// its own extension and "/data/", which has no file name, stays as it is.
std::wstring Document::withExtension(const std::wstring& path) const
{
    const wxFileName name(path);
    if (name.HasExt() || m_fileExtension.empty() || name.GetFullName().empty())
        return path;
    return path + L"." + m_fileExtension;
}

// Unlike save(), it leaves out applyPendingEdits() and refuseUnwritable(), the second of which can
// show a box. On success the recovery file becomes the document's file.
Document::ErrorCode Document::saveAfterCrash()
{
    // The program is ending: no question and no message box, only the log.
    const std::wstring path = getCrashRecoveryFilename();
    m_lastSaveFile = path;
    m_lastSaveError.clear();
    if (!saveFile(path)) {
        logSaveFailure(path, m_lastSaveError.empty() ? std::wstring(L"write failed") : m_lastSaveError);
        return SaveFailed;
    }
    bindToSavedFile(path);
    observers.notify(&DocumentObserver::onDocumentSaved);
    return Done;
}

Document::ErrorCode Document::userSavedOrAgreedToLoss()
{
    // Must come before the check below, since pending edits can turn an unchanged document into a
    // changed one.
    applyPendingEdits();
    if (!hasChangedSinceLastSave())
        return Done;
    switch (showPromptForSaveDialog()) {
    case AnswerYes:
        return save(); // a failure has shown its message
    case AnswerCancel:
        return Cancelled;
    // An answer other than Yes or Cancel counts as consent to lose the changes; nothing is saved
    // and the document stays marked as changed.
    default:
        return Done;
    }
}

void Document::onDatabaseChanged(db::Database*, const db::ChangeSet&, bool transient)
{
    observers.notify(&DocumentObserver::onDocumentModified, transient);
}

// doOpen() reaches the reader through this step. A reader that fails should leave its reason in
// m_lastLoadError; otherwise a general one is used.
bool Document::loadFile(const std::wstring& path) { return readDatabaseXML(path); }

// The null strategy means that no exclusion function is given to the saver.
bool Document::saveFile(const std::wstring& path) { return writeDatabaseXML(path, nullptr); }

// Loads straight into the database, which doClose() has emptied by then. A failed load may leave
// part of the content behind; doOpen() clears it.
bool Document::readDatabaseXML(const std::wstring& path)
{
    db::FileInputStream stream(path, db::TextMode);
    db::LoaderXML loader(stream, 0, nullptr);
    const bool loaded = loader.load(static_cast<db::Attribute*>(m_database));
    if (!loaded)
        m_lastLoadError = loader.getErrorMessage();
    return loaded;
}

// close() runs only after the saver has succeeded, so a failed save does not reach the step that
// replaces the target. The stream's reason may be empty; those who report it then say "write
// failed".
bool Document::writeDatabaseXML(const std::wstring& path, bool (*exclude)(db::Attribute*)) const
{
    db::FileOutputStream stream(path, db::TextMode, db::UTF8Encoding);
    db::SaverXML saver(stream, 0);
    saver.setExcludeStrategy(exclude);
    // The stream replaces the target only when close() finishes the whole output.
    const bool saved = saver.save(m_database) && stream.close();
    m_lastSaveError = saved ? std::wstring() : stream.failureReason();
    return saved;
}

int Document::showFileNewDialog() const { return DialogAccepted; }

int Document::showFileOpenDialog(std::wstring& path) const
{
    return runFileDialog(L"Open", getFileDialogFileTypeStringForOpening(), wxFD_OPEN, getMostRecentFile(), path);
}

int Document::showFileSaveAsDialog(std::wstring& path) const
{
    return runFileDialog(L"Save as", getFileDialogFileTypeStringForSaving(), wxFD_SAVE, getMostRecentFile(), path);
}

int Document::showFileSaveCopyDialog(std::wstring& path)
{
    return runFileDialog(L"Save copy", getFileDialogFileTypeStringForSaving(), wxFD_SAVE, getMostRecentFile(), path);
}

int Document::messageBox(const std::wstring& text, long style) const
{
    return wxUtils::KQMessageBox(text, appDisplayName(), style);
}

int Document::showPromptForSaveDialog() const
{
    return messageBox(L"Would you like to save your changes?", StyleYes | StyleNo | StyleCancel | IconQuestion);
}

// Reports the attempt recorded in m_lastSaveFile and m_lastSaveError, both to the log and in a
// message box.
void Document::signalSaveFailed() const
{
    const std::wstring reason = m_lastSaveError.empty() ? std::wstring(L"write failed") : m_lastSaveError;
    logSaveFailure(m_lastSaveFile, reason);
    messageBox(L"Saving failed: '" + m_lastSaveFile + L"' could not be written (" + reason + L").", IconWarning);
}

void Document::logSaveFailure(const std::wstring& path, const std::wstring& reason)
{
    // The last error is what the status bar shows, in one line that a long
    // folder must not push the reason and the file's name out of.
    if (KQutils::BasicLogger* logger = db::getLogger()) {
        // For "/data/plan.abc" and the reason "disk full" the line reads: Saving failed (disk
        // full): 'plan.abc' in '/data'.
        const wxFileName file(path);
        logger->log(KQutils::BasicLogger::ERR, L"Saving failed (" + reason + L"): '" +
                                                   file.GetFullName().ToStdWstring() + L"' in '" +
                                                   file.GetPath().ToStdWstring() + L"'");
    }
}

std::wstring Document::getFileDialogFileTypeStringForOpening() const { return getFileDialogFileTypeStringForSaving(); }

std::wstring Document::getFileDialogFileTypeStringForSaving() const
{
    // The bar separates the label from the pattern, as wx file dialogs expect: "Name Documents
    // (*.abc)|*.abc".
    return appDisplayName() + L" Documents (*." + m_fileExtension + L")|*." + m_fileExtension;
}

std::wstring Document::getCrashRecoveryFilename() const { return recoveryFilenameFor(m_filename); }

// "/data/plan.abc" gives "plan.abc.", the eight digits of its tag and ".recovery"; a document
// without a name gives "unnamed.abc.recovery" when the extension is "abc". The folder is joined
// directly to the name, so it has to end with a separator.
std::wstring Document::recoveryFilenameFor(const std::wstring& filename) const
{
    const std::wstring folder =
        (VEK::gVEK.envData ? VEK::gVEK.envData->getUserStateDir() : VEK::EnvData::getUserStateDir(wxString()))
            .ToStdWstring();
    if (filename.empty())
        return folder + L"unnamed." + m_fileExtension + L".recovery";
    return folder + wxFileName(filename).GetFullName().ToStdWstring() + L"." + recoveryTag(filename) + L".recovery";
}

// Expects the previous document to be closed already. File name, history entry and title are set
// only after a successful load; on failure no observer is told, which is left to
// openKeepingPrevious().
Document::ErrorCode Document::doOpen(const std::wstring& path)
{
    if (!loadFile(path)) {
        // Whatever the reader left behind is not the file: the document
        // stays closed and empty.
        m_database->clear();
        resetHistory();
        return LoadFailed;
    }
    // Done after loading, so that the load itself neither counts as a change nor can be undone.
    resetHistory();
    m_filename = path;
    addToFileHistory(path);
    setTitleFromFilename();
    observers.notify(&DocumentObserver::onDocumentCreated);
    return Done;
}

// Observers are told twice: first while the content and file name are still there, then when both
// are gone.
Document::ErrorCode Document::doClose()
{
    observers.notify(&DocumentObserver::onDocumentClosing);
    m_database->clear();
    resetHistory();
    m_filename.clear();
    m_title = NoFileOpenTitle;
    observers.notify(&DocumentObserver::onDocumentClosed);
    return Done;
}

// Drops folder and extension, so "/data/plan.abc" is titled "plan". It reads m_filename, which
// must be set before the call.
void Document::setTitleFromFilename() { m_title = wxFileName(m_filename).GetName().ToStdWstring(); }

void Document::addToFileHistory(const std::wstring& path)
{
    if (m_fileHistory)
        m_fileHistory->addToHistory(path);
}

// Moves the checkpoint but keeps the undo history, so the user can still undo past a save.
void Document::bindToSavedFile(const std::wstring& path)
{
    m_database->setCheckpoint();
    m_changedBeyondHistory = false;
    addToFileHistory(path);
    m_filename = path;
    setTitleFromFilename();
}

// Run after the content is replaced or emptied as a whole. The checkpoint is set last, so that it
// marks the state with the cleared history.
void Document::resetHistory()
{
    m_changedBeyondHistory = false;
    m_database->clearUndoHistory();
    m_database->setCheckpoint();
}

// Returns true when the save must stop, after telling the user why. A file that does not exist yet
// is accepted here, and a problem in creating it shows up when it is written.
bool Document::refuseUnwritable(const std::wstring& path) const
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(nativeName(path), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        // A pipe would block the save until a reader comes, a device would
        // take the scene's bytes: neither is a document file.
        messageBox(L"Cannot save to '" + path + L"': it is not a regular file.", StyleOK | StyleCentre);
        return true;
    }
    if (!std::filesystem::exists(status) || ::access(nativeName(path).c_str(), W_OK) == 0)
        return false;
    // errno is read before the log and the message box, whose own calls could change it.
    const std::wstring reason = wxString(std::strerror(errno)).ToStdWstring();
    logSaveFailure(path, reason);
    messageBox(L"Cannot write to '" + path + L"' (" + reason + L").", StyleOK | StyleCentre);
    return true;
}

} // namespace dbui
