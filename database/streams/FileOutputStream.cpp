#include "database/streams/FileOutputStream.h"

#include "database/base/Log.h"
#include "database/streams/TextEncoding.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// Distinguishes the temporary files of one process.
std::atomic<unsigned> g_temporaryCounter{0};

// The target with a symbolic link resolved; the path itself when it is no
// link or the link dangles.
std::string resolveTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string result(resolved);
            std::free(resolved);
            return result;
        }
    }
    return path;
}

void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileOutputStream::FileOutputStream(const std::wstring& path, FileOpenMode /*mode*/,
                                   OutputStreamEncoding encoding)
    : OutputStream(encoding), m_path(path)
{
    m_target = resolveTarget(fileNameFromWide(path));
    if (m_target.empty()) {
        m_error = ENOENT;
        return;
    }

    struct stat info {};
    const bool exists = ::stat(m_target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        m_error = EISDIR;
        return;
    }
    if (exists && ::access(m_target.c_str(), W_OK) != 0) {
        m_error = errno;
        return;
    }

    // Only a regular file (or a new one) is replaced by renaming; devices and
    // pipes are written in place. When the folder takes no temporary file,
    // a regular file is not written at all: writing it in place would
    // truncate it first, and a failure would destroy it.
    if (!exists || S_ISREG(info.st_mode)) {
        if (!openTemporary(m_target)) {
            m_error = errno;
            m_temporary.clear();
            return;
        }
        if (exists)
            ::fchmod(::fileno(m_file), info.st_mode & 07777);
        return;
    }
    m_file = std::fopen(m_target.c_str(), "wbe");
    if (!m_file)
        m_error = errno;
}

FileOutputStream::~FileOutputStream()
{
    if (m_file)
        close();
}

void FileOutputStream::removeAbandonedTemporaries(const std::string& folder, const std::string& name)
{
    DIR* entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    const std::string prefix = "." + name + ".tmp-";
    while (const dirent* entry = ::readdir(entries)) {
        const std::string file = entry->d_name;
        if (file.compare(0, prefix.size(), prefix) != 0)
            continue;
        // ".<name>.tmp-<pid>-<n>": abandoned when no process <pid> runs.
        char* end = nullptr;
        const long pid = std::strtol(file.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || !end || *end != '-' || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            ::unlinkat(::dirfd(entries), file.c_str(), 0);
    }
    ::closedir(entries);
}

bool FileOutputStream::openTemporary(const std::string& target)
{
    std::string folder;
    std::string name;
    splitPath(target, folder, name);
    if (name.empty())
        return false;
    removeAbandonedTemporaries(folder, name);
    const std::string stem = folder + "/." + name + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = stem + std::to_string(++g_temporaryCounter);
        const int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            ::unlink(m_temporary.c_str());
            return false;
        }
        return true;
    }
    return false;
}

bool FileOutputStream::write(const char* bytes, unsigned count)
{
    if (!m_file || !bytes)
        return false;
    if (count == 0)
        return true;
    if (std::fwrite(bytes, 1, count, m_file) != count) {
        if (!m_failed)
            m_error = errno;
        m_failed = true;
        return false;
    }
    return true;
}

bool FileOutputStream::close()
{
    if (!m_file)
        return false;
    bool ok = !m_failed;
    int error = m_error;
    auto check = [&](bool stepOk) {
        if (!stepOk && ok) {
            ok = false;
            error = errno;
        }
    };
    check(std::fflush(m_file) == 0);
    // EINVAL: the file does not support syncing (a device written in place).
    check(::fsync(::fileno(m_file)) == 0 || errno == EINVAL);
    check(std::fclose(m_file) == 0);
    m_file = nullptr;

    if (!m_temporary.empty()) {
        if (ok)
            check(::rename(m_temporary.c_str(), m_target.c_str()) == 0);
        if (ok) {
            std::string folder;
            std::string name;
            splitPath(m_target, folder, name);
            syncFolder(folder);
        } else {
            ::unlink(m_temporary.c_str());
        }
    }
    if (!ok) {
        m_error = error;
        logFailure(error);
    }
    return ok;
}

void FileOutputStream::discard()
{
    if (!m_file) {
        if (m_error != 0 && !m_reported) // never opened
            logFailure(m_error);
        return;
    }
    // The caller gives up because something failed: the system's reason is
    // what the user needs to mend it (a full disk, a quota, a size limit).
    logFailure(m_failed ? m_error : 0);
    std::fclose(m_file);
    m_file = nullptr;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

std::wstring FileOutputStream::failureReason() const
{
    const char* reason = m_error != 0 ? std::strerror(m_error) : "write failed";
    return wideFromUTF8(reason, std::strlen(reason));
}

void FileOutputStream::logFailure(int error)
{
    m_reported = true;
    const char* reason = error != 0 ? std::strerror(error) : "write failed";
    const std::wstring wideReason = wideFromUTF8(reason, std::strlen(reason));
    logError(L"Failed to write file '%s': %s", m_path.c_str(), wideReason.c_str());
}

} // namespace db
