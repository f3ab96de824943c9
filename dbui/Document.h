#pragma once
/// \file
/// dbui::Document: gives one object database the life cycle of a desktop
/// document bound to a file: new, open, open recent, close, save, save as,
/// save copy and save after a crash, with the prompts that protect unsaved
/// changes, a title with a change indicator, a recent-files list and
/// observers told of each step.
///
/// Ownership: the document observes its database but does not own it; the
/// database must outlive the document. The file history and the observers
/// are not owned either.
///
/// The class is a base: reading and writing the file, every dialog and
/// message box, the file filters and the crash-recovery file name are
/// virtual with working defaults. Every operation that can fail or be
/// cancelled answers an ErrorCode; no other value is ever answered.
///
/// Safety rules kept here:
/// - A save replaces its file only when the whole new content was written
///   (the default saveFile writes a temporary file and renames it over the
///   target), so a failed save keeps the previous file.
/// - A failed open leaves the document as it was: its content (kept in
///   memory while the new file loads, and put back when the load fails),
///   its file, its title and whether it has unsaved changes; only the undo
///   history is gone. A message names the file and the reason, and the
///   logger records it as an error. Nothing is added to the recent files.
/// - Answering Yes to the save prompt and then failing to save refuses the
///   close (and the new or open that asked): the changes are not dropped.
/// - Recovery files lie in the program's per-user state folder, never beside
///   the document or in the working folder.
///
/// Message boxes go through wxUtils::KQMessageBox (one sink for the
/// program; tests answer the prompts there). GUI thread only.

#include "database/changes/DatabaseObserver.h"
#include "dbui/DocumentObserver.h"
#include "platform/kqutils/ObserverManager.h"

#include <string>

namespace db {
class Attribute;
class Database;
} // namespace db
namespace wxUtils {
class KQFileHistory2;
}

namespace dbui {

class Document : public db::DatabaseObserver {
public:
    enum ErrorCode {
        SaveFailed = 0, ///< writing the file failed
        LoadFailed = 1, ///< reading the file failed, or a recent entry does not exist
        Done = 2,       ///< the operation completed
        Cancelled = 3,  ///< a dialog or prompt was cancelled, the target is not writable, or closing was refused
    };

    /// wx's OK identifier, with which the file dialogs and showFileNewDialog accept.
    static constexpr int DialogAccepted = 5100;

    /// The document's observers, told in list order (the framework logger
    /// reports removals of unknown observers).
    ObserverManager<DocumentObserver> observers;

    /// Titled "No file open", without a file; observes `database` (deferred
    /// addition) and resets its undo history and checkpoint.
    /// `fileExtension` has no dot ("kvx").
    Document(db::Database& database, const std::wstring& fileExtension);
    /// Stops observing the database; the document observers are not told.
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    db::Database* getDatabase() const { return m_database; }
    const std::wstring& getFileExtension() const { return m_fileExtension; }
    /// Full path of the document's file; empty without one.
    const std::wstring& getFilename() const { return m_filename; }
    const std::wstring& getTitle() const { return m_title; }
    /// The title, followed by " *" when the database changed since the last save.
    std::wstring getTitleWithChangeIndicator() const;
    bool hasChangedSinceLastSave() const;
    /// Asks the database's holders of pending edits (db::PendingEdits) to
    /// write them, so that what the database holds is what the user sees. Every save and the save prompt do it first; a caller that
    /// writes the file itself (saveFile) does it before it asks
    /// hasChangedSinceLastSave.
    void applyPendingEdits();

    /// The recent-files list (not owned; null for none) that opens and saves add to.
    void setFileHistory(wxUtils::KQFileHistory2* history) { m_fileHistory = history; }
    wxUtils::KQFileHistory2* getFileHistory() const { return m_fileHistory; }
    /// Entry 0 of the file history; empty without history or entries.
    std::wstring getMostRecentFile() const;

    /// A new, unnamed document ("Unnamed") after the save prompt and the
    /// new-document dialog; Cancelled when either refuses.
    ErrorCode createNew();
    /// Asks for a file (the save prompt only after one was chosen), then opens it.
    ErrorCode open();
    /// Closes when allowed, then loads `path`. LoadFailed leaves the
    /// document as it was (see the file comment), after a message naming
    /// the file and the reason.
    ErrorCode open(const std::wstring& path);
    /// Opens entry `index` of the file history; LoadFailed without a history
    /// or entry. When the load fails, asks (naming the reason) whether to
    /// remove the entry.
    ErrorCode openRecent(int index);
    ErrorCode openMostRecent() { return openRecent(0); }
    /// False when the save prompt was cancelled, or answered Yes and the
    /// save was cancelled or failed: unsaved changes are never dropped
    /// without the user's No.
    bool canClose();
    /// Closes without asking.
    ErrorCode close();
    /// Cancelled when canClose() refuses, else close().
    ErrorCode closeIfAllowed();
    /// Saves to the document's file, asking for a name when it has none.
    ErrorCode save();
    /// Saves to `path`, which becomes the document's file. Cancelled (with
    /// "Cannot write to '<path>' (<reason>)." and the log's "Saving failed"
    /// line) when the file exists and is not writable;
    /// SaveFailed, after signalSaveFailed, when writing failed (the document
    /// stays as it was).
    ErrorCode save(const std::wstring& path);
    /// Asks before overwriting an existing `path`, then save(path).
    ErrorCode saveCopy(const std::wstring& path);
    /// saveCopy(path); without `path`, asks for a name (the dialog confirms
    /// an overwrite itself) and saves to it. A name without extension gets
    /// the document's.
    ErrorCode saveAs(const std::wstring& path);
    /// save() of getCrashRecoveryFilename(), without a question or a
    /// message box (a failure is logged): the recovery file becomes the
    /// document's file and enters the file history.
    ErrorCode saveAfterCrash();
    /// Why the last open failed ("the file does not exist", the parser's
    /// message, ...); empty after a successful one.
    const std::wstring& getLastLoadError() const { return m_lastLoadError; }
    /// Done without unsaved changes; else the save prompt: Yes answers what
    /// save() answers (SaveFailed after "Saving failed"), Cancel answers
    /// Cancelled, No answers Done.
    ErrorCode userSavedOrAgreedToLoss();

    /// Tells the observers onDocumentModified(transient).
    void onDatabaseChanged(db::Database* database, const db::ChangeSet& changes, bool transient) override;

    /// Reads `path` into the database (object-database XML); false on failure.
    virtual bool loadFile(const std::wstring& path);
    /// Writes the database to `path` (object-database XML, UTF-8) through a
    /// temporary file renamed over the target; false on failure, with the
    /// previous file kept.
    virtual bool saveFile(const std::wstring& path);
    /// Answers DialogAccepted without showing anything.
    virtual int showFileNewDialog() const;
    /// File dialogs ("Open", "Save as", "Save copy"): write the chosen path
    /// and answer the modal result (DialogAccepted on acceptance).
    virtual int showFileOpenDialog(std::wstring& path) const;
    virtual int showFileSaveAsDialog(std::wstring& path) const;
    virtual int showFileSaveCopyDialog(std::wstring& path);
    /// wxUtils::KQMessageBox with the application's display name as caption;
    /// answers the button (2 Yes, 4 OK, 8 No, 16 Cancel).
    virtual int messageBox(const std::wstring& text, long style) const;
    /// "Would you like to save your changes?" with Yes, No and Cancel.
    virtual int showPromptForSaveDialog() const;
    /// "Saving failed" with a warning icon; first the error "Saving failed
    /// (<reason>): '<name>' in '<folder>'" is logged (what the status bar
    /// shows of a failed command).
    virtual void signalSaveFailed() const;
    /// The saving filter, through the virtual call.
    virtual std::wstring getFileDialogFileTypeStringForOpening() const;
    /// "<display name> Documents (*.<ext>)|*.<ext>".
    virtual std::wstring getFileDialogFileTypeStringForSaving() const;
    /// In the program's per-user state folder: "<file name>.<hash of its
    /// path>.recovery"; for a document without a file "unnamed.<ext>.recovery".
    virtual std::wstring getCrashRecoveryFilename() const;
    /// The recovery file the default getCrashRecoveryFilename names for a
    /// document of `filename` (empty: of no file).
    std::wstring recoveryFilenameFor(const std::wstring& filename) const;

protected:
    /// Loads `path` into the closed document; LoadFailed clears the database.
    ErrorCode doOpen(const std::wstring& path);
    /// Records why a load failed (readDatabaseXML does it for the parser's errors).
    void setLastLoadError(const std::wstring& reason) { m_lastLoadError = reason; }
    /// Clears the database; "No file open", no file.
    ErrorCode doClose();
    void setTitle(const std::wstring& title) { m_title = title; }
    /// The name part of the file (no folder, no extension).
    void setTitleFromFilename();
    void addToFileHistory(const std::wstring& path);
    /// Reads `path` (object-database XML) into the database; false when the
    /// file cannot be read or parsed.
    bool readDatabaseXML(const std::wstring& path);
    /// Writes the database as object-database XML (UTF-8) to `path`, leaving
    /// out the attributes `exclude` names (null: none). The output goes to a
    /// temporary file renamed over `path` once complete; false, with the
    /// previous file kept, when anything failed.
    bool writeDatabaseXML(const std::wstring& path, bool (*exclude)(db::Attribute*)) const;

private:
    /// `path` with ".<extension>" added when its name has none.
    std::wstring withExtension(const std::wstring& path) const;
    /// open(path) without the message: what openRecent reports itself.
    ErrorCode openKeepingPrevious(const std::wstring& path);
    /// The reason `path` cannot be read at all (missing, a folder, not
    /// readable); empty when it can.
    static std::wstring unreadableReason(const std::wstring& path);
    /// After a successful save to `path`: checkpoint, history, file name, title.
    void bindToSavedFile(const std::wstring& path);
    /// Clears the undo history and sets the checkpoint.
    void resetHistory();
    /// True when `path` names an existing file that cannot be written;
    /// says so with the system's reason then, as a failed save does.
    bool refuseUnwritable(const std::wstring& path) const;
    /// Logs "Saving failed (<reason>): '<name>' in '<folder>'", the line the
    /// status bar shows.
    static void logSaveFailure(const std::wstring& path, const std::wstring& reason);

    db::Database* m_database;
    std::wstring m_title;
    std::wstring m_filename;
    std::wstring m_fileExtension;
    wxUtils::KQFileHistory2* m_fileHistory = nullptr;
    std::wstring m_lastLoadError;
    /// The file and the system's reason of the last failed save.
    mutable std::wstring m_lastSaveFile;
    mutable std::wstring m_lastSaveError;
    /// Unsaved changes that no undo item records: content put back after a
    /// failed open that had unsaved changes.
    bool m_changedBeyondHistory = false;
};

} // namespace dbui
