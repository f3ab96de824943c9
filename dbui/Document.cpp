// dbui::Document: the document life cycle over one database.

#include "dbui/Document.h"

#include "database/changes/Database.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverXML.h"
#include "database/streams/FileInputStream.h"
#include "database/streams/FileOutputStream.h"
#include "framework/app/VEKglobals.h"
#include "framework/env/EnvData.h"
#include "framework/log/Logger.h"
#include "widgets/shell/KQFileHistory2.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <filesystem>

#include <unistd.h>

namespace dbui {

namespace {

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
constexpr int AnswerYes = 2;
constexpr int AnswerCancel = 16;

std::wstring appDisplayName()
{
    return VEK::gVEK.envData ? VEK::gVEK.envData->getAppDisplayName().ToStdWstring() : std::wstring();
}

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

} // namespace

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

bool Document::hasChangedSinceLastSave() const { return m_database->hasChangedSinceCheckpoint(); }

std::wstring Document::getMostRecentFile() const
{
    if (!m_fileHistory || m_fileHistory->getFileCount() == 0)
        return std::wstring();
    return m_fileHistory->getFile(0).ToStdWstring();
}

Document::ErrorCode Document::createNew()
{
    if (!canClose())
        return Cancelled;
    if (showFileNewDialog() != DialogAccepted)
        return Cancelled;
    {
        db::ChangeBlock block(m_database, L"New Document");
        doClose();
    }
    resetHistory();
    m_filename.clear();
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
    if (closeIfAllowed() == Cancelled)
        return Cancelled;
    return doOpen(path);
}

Document::ErrorCode Document::openRecent(int index)
{
    if (!m_fileHistory)
        return LoadFailed;
    const std::wstring path = m_fileHistory->getFile(index).ToStdWstring();
    if (path.empty())
        return LoadFailed;
    const ErrorCode result = open(path);
    if (result == LoadFailed) {
        const std::wstring text = L"File '" + path + L"' could not be loaded.\nRemove from recent files list?";
        if (messageBox(text, StyleYes | StyleNo) == AnswerYes)
            m_fileHistory->removeFromHistory(index);
    }
    return result;
}

bool Document::canClose()
{
    const ErrorCode answer = userSavedOrAgreedToLoss();
    return answer != Cancelled && answer != SaveFailed;
}

Document::ErrorCode Document::close() { return doClose(); }

Document::ErrorCode Document::closeIfAllowed() { return canClose() ? doClose() : Cancelled; }

Document::ErrorCode Document::save()
{
    if (!m_filename.empty())
        return save(m_filename);
    std::wstring path;
    if (showFileSaveAsDialog(path) != DialogAccepted)
        return Cancelled;
    return save(path);
}

Document::ErrorCode Document::save(const std::wstring& path)
{
    if (refuseUnwritable(path))
        return Cancelled;
    if (!saveFile(path))
        return SaveFailed;
    bindToSavedFile(path);
    observers.notify(&DocumentObserver::onDocumentSaved);
    return Done;
}

Document::ErrorCode Document::saveCopy(const std::wstring& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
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
    std::wstring name = path;
    if (name.empty() && showFileSaveAsDialog(name) != DialogAccepted)
        return Cancelled;
    const ErrorCode result = saveCopy(name);
    if (result == Done) {
        bindToSavedFile(name);
        observers.notify(&DocumentObserver::onDocumentSaved);
    }
    return result;
}

Document::ErrorCode Document::saveAfterCrash() { return save(getCrashRecoveryFilename()); }

Document::ErrorCode Document::userSavedOrAgreedToLoss()
{
    if (!hasChangedSinceLastSave())
        return Done;
    switch (showPromptForSaveDialog()) {
    case AnswerYes: {
        const ErrorCode result = save();
        if (result == SaveFailed)
            signalSaveFailed();
        return result;
    }
    case AnswerCancel:
        return Cancelled;
    default:
        return Done;
    }
}

void Document::onDatabaseChanged(db::Database*, const db::ChangeSet&, bool transient)
{
    observers.notify(&DocumentObserver::onDocumentModified, transient);
}

bool Document::loadFile(const std::wstring& path) { return readDatabaseXML(path); }

bool Document::saveFile(const std::wstring& path) { return writeDatabaseXML(path, nullptr); }

bool Document::readDatabaseXML(const std::wstring& path)
{
    db::FileInputStream stream(path, db::TextMode);
    db::LoaderXML loader(stream, 0, nullptr);
    return loader.load(static_cast<db::Attribute*>(m_database));
}

bool Document::writeDatabaseXML(const std::wstring& path, bool (*exclude)(db::Attribute*)) const
{
    db::FileOutputStream stream(path, db::TextMode, db::UTF8Encoding);
    db::SaverXML saver(stream, 0);
    saver.setExcludeStrategy(exclude);
    // The stream replaces the target only when close() finishes the whole output.
    return saver.save(m_database) && stream.close();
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

void Document::signalSaveFailed() const { messageBox(L"Saving failed", IconWarning); }

std::wstring Document::getFileDialogFileTypeStringForOpening() const { return getFileDialogFileTypeStringForSaving(); }

std::wstring Document::getFileDialogFileTypeStringForSaving() const
{
    return appDisplayName() + L" Documents (*." + m_fileExtension + L")|*." + m_fileExtension;
}

std::wstring Document::getCrashRecoveryFilename() const
{
    if (!m_filename.empty())
        return m_filename + L".recovery";
    const wxString folder =
        VEK::gVEK.envData ? VEK::gVEK.envData->getUserStateDir() : VEK::EnvData::getUserStateDir(wxString());
    return folder.ToStdWstring() + L"unnamed." + m_fileExtension + L".recovery";
}

Document::ErrorCode Document::doOpen(const std::wstring& path)
{
    if (!loadFile(path)) {
        // Whatever the reader left behind is not the file: the document
        // stays closed and empty.
        m_database->clear();
        resetHistory();
        return LoadFailed;
    }
    resetHistory();
    m_filename = path;
    addToFileHistory(path);
    setTitleFromFilename();
    observers.notify(&DocumentObserver::onDocumentCreated);
    return Done;
}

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

void Document::setTitleFromFilename() { m_title = wxFileName(m_filename).GetName().ToStdWstring(); }

void Document::addToFileHistory(const std::wstring& path)
{
    if (m_fileHistory)
        m_fileHistory->addToHistory(path);
}

void Document::bindToSavedFile(const std::wstring& path)
{
    m_database->setCheckpoint();
    addToFileHistory(path);
    m_filename = path;
    setTitleFromFilename();
}

void Document::resetHistory()
{
    m_database->clearUndoHistory();
    m_database->setCheckpoint();
}

bool Document::refuseUnwritable(const std::wstring& path) const
{
    std::error_code error;
    if (!std::filesystem::exists(path, error) || ::access(wxString(path).fn_str(), W_OK) == 0)
        return false;
    messageBox(L"Cannot write to '" + path + L"'.", StyleOK | StyleCentre);
    return true;
}

} // namespace dbui
