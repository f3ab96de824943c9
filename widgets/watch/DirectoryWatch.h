#pragma once
/// \file
/// wxUtils::DirectoryWatch reports changes to files in chosen directories to
/// observers on the GUI thread. A worker thread reads the kernel's change
/// notifications (inotify) for every watched directory, turns them into
/// events and queues them to the watch (a wxEvtHandler); when the toolkit
/// processes its pending events on the GUI thread, the watch calls its
/// observers. A rename inside a watched tree is one renamed event (the
/// kernel's move pair joined by its cookie); a move out of the tree is a
/// removal, a move into it an addition. When the kernel's queue overflowed,
/// observers hear `onDirectoryWatchOverflow` for every watched directory
/// instead of reading lost changes.
///
/// Paths are matched as given, case-sensitively, with "\" read as "/"; a
/// trailing separator makes another entry. Flag 0x1 includes the
/// subdirectories (file names are then relative to the watched directory).
/// Walks into subdirectories never follow symbolic links.

#include "platform/kqutils/ObserverManager.h"
#include "platform/kqutils/Vector.h"

#include <wx/event.h>
#include <wx/string.h>

#include <memory>

namespace wxUtils {

enum DirectoryWatchResult {
    Success = 0,
    AlreadyWatching = 1,
    NotWatching = 2,
    CannotOpenDirectory = 3,
    AlreadyRunning = 4,
    NotRunning = 5,
    CannotStartThread = 6,
    TimedOut = 7
};

class DirectoryWatchObserver {
public:
    virtual ~DirectoryWatchObserver() = default;
    virtual void onWatchDirectory(const wxString& directory, unsigned int flags);
    virtual void onUnwatchDirectory(const wxString& directory);
    virtual void onDirectoryWatchStart();
    virtual void onDirectoryWatchStop();
    virtual void onDirectoryWatchFileAdded(const wxString& directory, const wxString& file);
    virtual void onDirectoryWatchFileRemoved(const wxString& directory, const wxString& file);
    virtual void onDirectoryWatchFileRenamed(const wxString& directory, const wxString& oldName,
                                             const wxString& newName);
    virtual void onDirectoryWatchFileModified(const wxString& directory, const wxString& file);
    /// Changes in the directory may have been lost (the kernel's queue overflowed).
    virtual void onDirectoryWatchOverflow(const wxString& directory);
};

/// One watched directory as it was passed in.
class DirectoryHandle {
public:
    DirectoryHandle(const wxString& path, unsigned int flags) : m_path(path), m_flags(flags) {}
    virtual ~DirectoryHandle() = default;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    const wxString& getPath() const { return m_path; }
    unsigned int getFlags() const { return m_flags; }

private:
    wxString m_path;
    unsigned int m_flags;
};

class DirectoryWatchEvent : public wxCommandEvent {
public:
    DirectoryWatchEvent(wxEventType type, const wxString& directory, const wxString& file = {},
                        const wxString& oldFile = {}, int flags = 0)
        : wxCommandEvent(type), m_directory(directory), m_file(file), m_oldFile(oldFile), m_flags(flags)
    {
    }
    wxEvent* Clone() const override { return new DirectoryWatchEvent(*this); }

    const wxString& getDirectory() const { return m_directory; }
    const wxString& getFile() const { return m_file; }
    const wxString& getOldFile() const { return m_oldFile; }
    int getFlags() const { return m_flags; }

private:
    wxString m_directory, m_file, m_oldFile;
    int m_flags;
};

wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_ADDED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_REMOVED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_MODIFIED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_RENAMED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_STARTED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_STOPPED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_WATCHED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_UNWATCHED, DirectoryWatchEvent);
wxDECLARE_EVENT(wxUTILS_EVT_DIRWATCH_OVERFLOW, DirectoryWatchEvent);

class DirectoryWatchWorker;

class DirectoryWatch : public wxEvtHandler {
public:
    /// Starts the worker at once.
    DirectoryWatch();
    /// Stops the worker and delivers what it queued (the stop included).
    ~DirectoryWatch() override;
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    /// With the worker stopped the observers hear of it before the call
    /// returns; while it runs, at the next processing of pending events.
    DirectoryWatchResult watchDirectory(const wxString& path, unsigned int flags);
    DirectoryWatchResult unwatchDirectory(const wxString& path);
    DirectoryWatchResult start();
    DirectoryWatchResult stop();
    bool isRunning() const;
    bool isWatching(const wxString& path) const;
    /// Appends every watched directory, in the order added.
    void getWatched(KQutils::Vector<DirectoryHandle*>& handles) const;

    void addObserver(DirectoryWatchObserver* observer) { m_observers.add(observer); }
    void removeObserver(DirectoryWatchObserver* observer) { m_observers.remove(observer); }

private:
    void onAddFile(DirectoryWatchEvent& event);
    void onRemoveFile(DirectoryWatchEvent& event);
    void onModifyFile(DirectoryWatchEvent& event);
    void onRenameFile(DirectoryWatchEvent& event);
    void onStart(DirectoryWatchEvent& event);
    void onStop(DirectoryWatchEvent& event);
    void onWatchDirectory(DirectoryWatchEvent& event);
    void onUnwatchDirectory(DirectoryWatchEvent& event);
    void onOverflow(DirectoryWatchEvent& event);

    ObserverManager<DirectoryWatchObserver> m_observers;
    std::unique_ptr<DirectoryWatchWorker> m_worker;
};

} // namespace wxUtils
