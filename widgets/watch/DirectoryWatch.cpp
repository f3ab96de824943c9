/*
 * Turns kernel inotify records into wx events and hands those events to registered observers. A
 * worker thread polls two descriptors, one for changes and one for the stop request, and queues
 * each finding on the DirectoryWatch, whose bound handlers then notify the observers on the thread
 * that processes its pending events. Handles and the watch table are shared between the calling
 * thread and the worker, so both sides change them under one mutex. Watches belong to the inotify
 * descriptor and not to the thread, so directories can be added while the worker is stopped, and
 * their changes wait in the kernel's queue for the next start.
 */
#include "widgets/watch/DirectoryWatch.h"

#include <wx/filefn.h>

#include <ftw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace wxUtils {

// The worker thread queues the file, started, stopped and overflow events; the watched and
// unwatched events are raised by the thread that calls watchDirectory or unwatchDirectory.
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_ADDED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_REMOVED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_MODIFIED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_FILE_RENAMED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_STARTED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_STOPPED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_WATCHED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_UNWATCHED, DirectoryWatchEvent);
wxDEFINE_EVENT(wxUTILS_EVT_DIRWATCH_OVERFLOW, DirectoryWatchEvent);

// The defaults do nothing, so an observer overrides just the notifications it needs.
void DirectoryWatchObserver::onWatchDirectory(const wxString&, unsigned int) {}
void DirectoryWatchObserver::onUnwatchDirectory(const wxString&) {}
void DirectoryWatchObserver::onDirectoryWatchStart() {}
void DirectoryWatchObserver::onDirectoryWatchStop() {}
void DirectoryWatchObserver::onDirectoryWatchFileAdded(const wxString&, const wxString&) {}
void DirectoryWatchObserver::onDirectoryWatchFileRemoved(const wxString&, const wxString&) {}
void DirectoryWatchObserver::onDirectoryWatchFileRenamed(const wxString&, const wxString&, const wxString&) {}
void DirectoryWatchObserver::onDirectoryWatchFileModified(const wxString&, const wxString&) {}
void DirectoryWatchObserver::onDirectoryWatchOverflow(const wxString&) {}

namespace {

constexpr unsigned int kIncludeSubdirectories = 0x1;
// Both halves of a move are requested because processChange joins them by cookie. Queue overflow
// and the end of a watch are reported by the kernel without being asked for, so they are not in
// the mask.
constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
/// The kernel's change records are read in blocks of this many bytes (at
/// least one record with the longest name fits).
constexpr size_t kChangeBufferSize = 4096 + sizeof(inotify_event) + NAME_MAX + 1;

// Works on its own copy: the handle keeps the path as it was given, while lookups, the kernel and
// the folder walk get this form. "a\b" and "a/b" therefore name the same entry.
wxString comparablePath(wxString path)
{
    path.Replace("\\", "/");
    return path;
}

} // namespace

/// The worker: the inotify descriptor, the watched directories and the
/// thread that reads changes. The mutex guards the directories and the
/// kernel watch table against the worker while it processes changes.
class DirectoryWatchWorker {
public:
    // A descriptor that could not be opened stays negative. It is not reported here: start()
    // answers CannotStartThread, and without inotify each add() fails.
    explicit DirectoryWatchWorker(DirectoryWatch& watch)
        : m_watch(watch), m_inotify(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), m_wake(eventfd(0, EFD_CLOEXEC))
    {
    }

    ~DirectoryWatchWorker()
    {
        // The thread polls both descriptors, so it has to be joined before they are closed.
        stop();
        for (int fd : {m_inotify, m_wake})
            if (fd >= 0)
                close(fd);
    }

    DirectoryWatchWorker(const DirectoryWatchWorker&) = delete;
    DirectoryWatchWorker& operator=(const DirectoryWatchWorker&) = delete;

    // Joinable from a successful start until stop() has joined, so this tells whether a thread
    // still has to be stopped.
    bool running() const { return m_thread.joinable(); }

    DirectoryWatchResult start()
    {
        if (running())
            return AlreadyRunning;
        if (m_inotify < 0 || m_wake < 0)
            return CannotStartThread;
        try {
            m_thread = std::thread(&DirectoryWatchWorker::run, this);
        } catch (const std::system_error&) {
            return CannotStartThread;
        }
        return Success;
    }

    DirectoryWatchResult stop()
    {
        if (!running())
            return NotRunning;
        // An eventfd takes an 8-byte number and adds it to its counter; a counter above zero makes
        // the worker's poll return.
        const uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) != sizeof one)
            return NotRunning;
        // m_mutex must not be held here: the worker may be waiting for it inside readChanges and
        // could then never finish.
        m_thread.join();
        // Resets the counter to zero. Left at 1, it would end the next run() on its first poll,
        // right after a restart.
        uint64_t drained = 0;
        [[maybe_unused]] const ssize_t read_ = read(m_wake, &drained, sizeof drained);
        return Success;
    }

    // Takes no lock. The worker only reads m_directories, so this holds as long as the watch's own
    // methods are called from one thread. The result is owned by the worker object and is valid
    // until remove().
    DirectoryHandle* find(const wxString& path) const
    {
        const wxString wanted = comparablePath(path);
        for (const auto& handle : m_directories)
            if (comparablePath(handle->getPath()) == wanted)
                return handle.get();
        return nullptr;
    }

    /// False when the directory (or, with subdirectories, its root) cannot be watched.
    bool add(const wxString& path, unsigned int flags)
    {
        // The kernel can queue changes as soon as a watch exists. Holding the lock makes the
        // worker wait until the table knows the new descriptor; a record with an unknown one is
        // dropped.
        const std::lock_guard lock(m_mutex);
        auto handle = std::make_unique<DirectoryHandle>(path, flags);
        // The root comes first: if it fails, no table entry points at the handle yet and it can
        // simply be destroyed.
        if (!addWatch(*handle, comparablePath(path), wxString()))
            return false;
        if (flags & kIncludeSubdirectories)
            addSubdirectoryWatches(*handle, comparablePath(path));
        // Moving the unique_ptr leaves the handle where it is, so the pointers already stored in
        // m_watches stay valid.
        m_directories.push_back(std::move(handle));
        return true;
    }

    void remove(DirectoryHandle* handle)
    {
        const std::lock_guard lock(m_mutex);
        // Table entries hold plain pointers to the handle, so they all go before the handle is
        // destroyed below.
        for (auto entry = m_watches.begin(); entry != m_watches.end();) {
            if (entry->second.handle != handle) {
                ++entry;
                continue;
            }
            const int wd = entry->first;
            entry = m_watches.erase(entry);
            // Two watched directories can share a descriptor. With "/data" watched including
            // subdirectories and "/data/sub" watched on its own, the table has two entries for the
            // inner folder; removing one leaves a count of 1 and the kernel watch stays for the
            // other.
            if (m_watches.count(wd) == 0)
                inotify_rm_watch(m_inotify, wd);
        }
        std::erase_if(m_directories, [handle](const auto& owned) { return owned.get() == handle; });
    }

    // Hands out pointers without ownership; each is valid until its directory is unwatched.
    void getWatched(KQutils::Vector<DirectoryHandle*>& handles) const
    {
        for (const auto& handle : m_directories)
            handles.push_back(handle.get());
    }

private:
    /// A kernel watch of one folder of a watched directory; `prefix` is the
    /// folder's path relative to the watched directory ("" or "sub/").
    struct WatchEntry {
        DirectoryHandle* handle;
        wxString prefix;
    };
    // First half of a move, waiting for the second. One cookie can have several of these, one for
    // each watched directory that covers the source folder.
    struct PendingMove {
        DirectoryHandle* handle;
        wxString oldName;
    };

    bool addWatch(DirectoryHandle& handle, const wxString& folder, const wxString& prefix)
    {
        // For a folder that is already watched the kernel returns the existing descriptor and
        // replaces its mask. The mask is the same for every watch, so sharing changes nothing.
        // IN_ONLYDIR makes the call fail for a path that is not a directory.
        const int wd = inotify_add_watch(m_inotify, folder.utf8_str(), kWatchedChanges | IN_ONLYDIR);
        if (wd < 0)
            return false;
        m_watches.emplace(wd, WatchEntry{&handle, prefix});
        return true;
    }

    // Collects the folders first and then watches them. A folder that cannot be watched, for
    // instance because it vanished after the walk, is passed over and the others still get their
    // watch. Callers hold m_mutex.
    void addSubdirectoryWatches(DirectoryHandle& handle, const wxString& root)
    {
        std::vector<std::string> folders;
        // nftw has no user argument for its callback, so the list is passed through this
        // thread-local pointer, which is valid only during the walk.
        t_subdirectories = &folders;
        nftw(root.utf8_str(), collectSubdirectory, 16, FTW_PHYS);
        t_subdirectories = nullptr;
        // Counted in UTF-8 bytes, as the collected paths are, plus one for the separator. Root
        // "/data" gives 5 + 1 = 6, so "/data/sub/x" is cut to "sub/x" and gets the prefix
        // "sub/x/".
        const size_t rootLength = root.utf8_string().size() + (root.EndsWith("/") ? 0 : 1);
        for (const std::string& folder : folders)
            addWatch(handle, wxString::FromUTF8(folder), wxString::FromUTF8(folder.substr(rootLength)) + "/");
    }

    static thread_local std::vector<std::string>* t_subdirectories;

    static int collectSubdirectory(const char* path, const struct stat*, int type, FTW* walk)
    {
        // Level 0 is the root itself, which the caller has already watched.
        if (type == FTW_D && walk->level > 0)
            t_subdirectories->push_back(path);
        // Any other value would end the walk early.
        return 0;
    }

    void queue(wxEventType type, const DirectoryHandle& handle, const wxString& file = {},
               const wxString& oldFile = {})
    {
        // QueueEvent may be called from any thread and takes ownership of the event. The event
        // carries the path as text, so it outlives the handle.
        m_watch.QueueEvent(new DirectoryWatchEvent(type, handle.getPath(), file, oldFile));
    }

    void run()
    {
        // Queued by the thread itself, so it stands ahead of every change this run reports.
        m_watch.QueueEvent(new DirectoryWatchEvent(wxUTILS_EVT_DIRWATCH_STARTED, wxString()));
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, 5000) < 0 && errno != EINTR)
                break;
            // The stop request is checked before the changes. Records still unread at that moment
            // stay in the kernel's queue and are read after the next start.
            if (fds[1].revents & POLLIN)
                break;
            if (fds[0].revents & POLLIN)
                readChanges();
        }
        m_watch.QueueEvent(new DirectoryWatchEvent(wxUTILS_EVT_DIRWATCH_STOPPED, wxString()));
    }

    void readChanges()
    {
        alignas(inotify_event) char buffer[kChangeBufferSize];
        // Lives for one call, so two halves of a move are joined when both are read before the
        // queue runs empty; they may lie in different blocks.
        std::map<uint32_t, std::vector<PendingMove>> moves;
        for (;;) {
            // The descriptor is non-blocking: an empty queue gives -1 and ends the loop. A
            // blocking read would hold the worker here, deaf to the stop request.
            const ssize_t length = read(m_inotify, buffer, sizeof buffer);
            if (length <= 0)
                break;
            // Taken for each block and not across the read, so a caller can add or remove
            // directories between blocks.
            const std::lock_guard lock(m_mutex);
            for (ssize_t offset = 0; offset < length;) {
                const auto* change = reinterpret_cast<const inotify_event*>(buffer + offset);
                processChange(*change, moves);
                // len counts the name with its padding, which keeps the next record aligned for
                // the cast above.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + change->len);
            }
        }
        // A move whose other half never came left the watched tree.
        const std::lock_guard lock(m_mutex);
        for (const auto& [cookie, pending] : moves)
            for (const PendingMove& move : pending)
                if (isWatched(move.handle))
                    queue(wxUTILS_EVT_DIRWATCH_FILE_REMOVED, *move.handle, move.oldName);
    }

    // Compares addresses without dereferencing: the directory may have been removed between two
    // blocks, leaving a pending move with a pointer to a destroyed handle.
    bool isWatched(const DirectoryHandle* handle) const
    {
        return std::any_of(m_directories.begin(), m_directories.end(),
                           [handle](const auto& owned) { return owned.get() == handle; });
    }

    void processChange(const inotify_event& change, std::map<uint32_t, std::vector<PendingMove>>& moves)
    {
        // Tested first because an overflow record belongs to no watch; it concerns the whole
        // queue, so each directory is told.
        if (change.mask & IN_Q_OVERFLOW) {
            for (const auto& handle : m_directories)
                queue(wxUTILS_EVT_DIRWATCH_OVERFLOW, *handle);
            return;
        }
        // The kernel has already dropped this watch, after inotify_rm_watch or because the folder
        // is gone. After remove() the entries are erased already and this finds nothing.
        if (change.mask & IN_IGNORED) {
            m_watches.erase(change.wd);
            return;
        }
        // A change to the watched folder itself comes without a name; file is then just the
        // prefix.
        const wxString name = change.len ? wxString::FromUTF8(change.name) : wxString();
        const auto [first, last] = m_watches.equal_range(change.wd);
        // Copied because the loop below can insert into m_watches.
        std::vector<WatchEntry> entries;
        for (auto entry = first; entry != last; ++entry)
            entries.push_back(entry->second);
        for (const WatchEntry& entry : entries) {
            DirectoryHandle& handle = *entry.handle;
            const wxString file = entry.prefix + name;
            // A new folder of a tree is watched before anyone hears of it.
            const bool newFolder = (change.mask & IN_ISDIR) && (change.mask & (IN_CREATE | IN_MOVED_TO));
            if (newFolder && (handle.getFlags() & kIncludeSubdirectories)) {
                const wxString folder = comparablePath(handle.getPath()) + "/" + file;
                addWatch(handle, folder, file + "/");
                addSubdirectoryWatches(handle, folder);
            }
            if (change.mask & IN_MOVED_FROM) {
                moves[change.cookie].push_back({&handle, file});
            } else if (change.mask & IN_MOVED_TO) {
                auto& pending = moves[change.cookie];
                // A source counts only for the same watched directory. When a file moves from tree
                // A to tree B, B finds no source and reports an addition, while A's half stays
                // pending and becomes a removal at the end of readChanges.
                const auto from = std::find_if(pending.begin(), pending.end(),
                                               [&handle](const PendingMove& move) { return move.handle == &handle; });
                if (from != pending.end()) {
                    queue(wxUTILS_EVT_DIRWATCH_FILE_RENAMED, handle, file, from->oldName);
                    pending.erase(from);
                } else {
                    queue(wxUTILS_EVT_DIRWATCH_FILE_ADDED, handle, file);
                }
            } else if (change.mask & IN_CREATE) {
                queue(wxUTILS_EVT_DIRWATCH_FILE_ADDED, handle, file);
            } else if (change.mask & IN_DELETE) {
                queue(wxUTILS_EVT_DIRWATCH_FILE_REMOVED, handle, file);
            } else if (change.mask & (IN_MODIFY | IN_ATTRIB)) {
                queue(wxUTILS_EVT_DIRWATCH_FILE_MODIFIED, handle, file);
            }
        }
    }

    DirectoryWatch& m_watch;
    int m_inotify;
    // Zero except while stop() is ending the thread.
    int m_wake;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<DirectoryHandle>> m_directories;
    // Keyed by watch descriptor; a multimap because overlapping directories share descriptors.
    std::multimap<int, WatchEntry> m_watches;
};

thread_local std::vector<std::string>* DirectoryWatchWorker::t_subdirectories = nullptr;

DirectoryWatch::DirectoryWatch() : m_worker(std::make_unique<DirectoryWatchWorker>(*this))
{
    Bind(wxUTILS_EVT_DIRWATCH_FILE_ADDED, &DirectoryWatch::onAddFile, this);
    Bind(wxUTILS_EVT_DIRWATCH_FILE_REMOVED, &DirectoryWatch::onRemoveFile, this);
    Bind(wxUTILS_EVT_DIRWATCH_FILE_MODIFIED, &DirectoryWatch::onModifyFile, this);
    Bind(wxUTILS_EVT_DIRWATCH_FILE_RENAMED, &DirectoryWatch::onRenameFile, this);
    Bind(wxUTILS_EVT_DIRWATCH_STARTED, &DirectoryWatch::onStart, this);
    Bind(wxUTILS_EVT_DIRWATCH_STOPPED, &DirectoryWatch::onStop, this);
    Bind(wxUTILS_EVT_DIRWATCH_WATCHED, &DirectoryWatch::onWatchDirectory, this);
    Bind(wxUTILS_EVT_DIRWATCH_UNWATCHED, &DirectoryWatch::onUnwatchDirectory, this);
    Bind(wxUTILS_EVT_DIRWATCH_OVERFLOW, &DirectoryWatch::onOverflow, this);
    // The result is not kept; isRunning() tells whether the thread came up.
    m_worker->start();
}

DirectoryWatch::~DirectoryWatch()
{
    // Once the thread is joined, nothing can queue further events on this object.
    stop();
    if (m_pendingEvents && !m_pendingEvents->IsEmpty())
        ProcessPendingEvents();
    // Kept until now because observers called above may still query the watch.
    m_worker.reset();
}

DirectoryWatchResult DirectoryWatch::watchDirectory(const wxString& path, unsigned int flags)
{
    // The same path with other flags also counts as watched, and the first flags stay in force.
    if (m_worker->find(path))
        return AlreadyWatching;
    if (!m_worker->add(path, flags))
        return CannotOpenDirectory;
    DirectoryWatchEvent watched(wxUTILS_EVT_DIRWATCH_WATCHED, path, {}, {}, static_cast<int>(flags));
    // AddPendingEvent stores a clone, so the local event may go out of scope.
    if (m_worker->running())
        AddPendingEvent(watched);
    else
        ProcessEvent(watched);
    return Success;
}

DirectoryWatchResult DirectoryWatch::unwatchDirectory(const wxString& path)
{
    DirectoryHandle* handle = m_worker->find(path);
    if (!handle)
        return NotWatching;
    // Copied because remove() destroys the handle. Changes of this directory that are already
    // queued are still delivered afterwards.
    const wxString watchedPath = handle->getPath();
    m_worker->remove(handle);
    DirectoryWatchEvent unwatched(wxUTILS_EVT_DIRWATCH_UNWATCHED, watchedPath);
    if (m_worker->running())
        AddPendingEvent(unwatched);
    else
        ProcessEvent(unwatched);
    return Success;
}

DirectoryWatchResult DirectoryWatch::start() { return m_worker->start(); }

DirectoryWatchResult DirectoryWatch::stop() { return m_worker->stop(); }

bool DirectoryWatch::isRunning() const { return m_worker->running(); }

bool DirectoryWatch::isWatching(const wxString& path) const { return m_worker->find(path) != nullptr; }

void DirectoryWatch::getWatched(KQutils::Vector<DirectoryHandle*>& handles) const { m_worker->getWatched(handles); }

// Like the handlers below, it does not call Skip. A handler bound to the watch later runs first
// and must skip the event for the observers to hear of it.
void DirectoryWatch::onAddFile(DirectoryWatchEvent& event)
{
    m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchFileAdded, event.getDirectory(), event.getFile());
}

void DirectoryWatch::onRemoveFile(DirectoryWatchEvent& event)
{
    m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchFileRemoved, event.getDirectory(), event.getFile());
}

void DirectoryWatch::onModifyFile(DirectoryWatchEvent& event)
{
    m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchFileModified, event.getDirectory(), event.getFile());
}

void DirectoryWatch::onRenameFile(DirectoryWatchEvent& event)
{
    // The event keeps the new name as its file, while observers take the old name first.
    m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchFileRenamed, event.getDirectory(),
                       event.getOldFile(), event.getFile());
}

void DirectoryWatch::onStart(DirectoryWatchEvent&) { m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchStart); }

void DirectoryWatch::onStop(DirectoryWatchEvent&) { m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchStop); }

void DirectoryWatch::onWatchDirectory(DirectoryWatchEvent& event)
{
    // The flags travel in the event as an int and return here to the unsigned value given to
    // watchDirectory.
    m_observers.notify(&DirectoryWatchObserver::onWatchDirectory, event.getDirectory(),
                       static_cast<unsigned int>(event.getFlags()));
}

void DirectoryWatch::onUnwatchDirectory(DirectoryWatchEvent& event)
{
    m_observers.notify(&DirectoryWatchObserver::onUnwatchDirectory, event.getDirectory());
}

void DirectoryWatch::onOverflow(DirectoryWatchEvent& event)
{
    m_observers.notify(&DirectoryWatchObserver::onDirectoryWatchOverflow, event.getDirectory());
}

} // namespace wxUtils
