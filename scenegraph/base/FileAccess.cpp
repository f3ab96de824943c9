/*
 * Decides whether a file named by scene data may be read, and reads it whole. The name is made
 * absolute, resolved through links and compared with the resolved scene and project folders; only
 * then is the file opened, and its type and size are checked on the open descriptor. The project
 * folders are shared by all callers behind a mutex.
 */
#include "scenegraph/base/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace sg {

namespace fs = std::filesystem;

namespace {

std::mutex g_foldersMutex;
std::vector<std::wstring> g_projectFolders;

/// The path with every symbolic link and "." or ".." resolved as far as it
/// exists; empty when it cannot be worked out.
fs::path resolved(const fs::path& path)
{
    // With an error code the call reports failure there instead of throwing; the empty path
    // returned then lies inside no folder.
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? fs::path() : result;
}

bool isInside(const fs::path& file, const fs::path& folder)
{
    if (folder.empty())
        return false;
    // Compares whole path components, not characters. For folder /a/b, the file /a/b/c.txt gives
    // "c.txt" and is inside, while /a/bc/d.txt gives "../bc/d.txt" and is not.
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

/// Closes the descriptor when it leaves scope.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void FileAccess::setProjectFolders(const std::vector<std::wstring>& folders)
{
    std::lock_guard lock(g_foldersMutex);
    g_projectFolders = folders;
}

std::vector<std::wstring> FileAccess::getProjectFolders()
{
    // The list is copied under the lock, so the caller can walk it while another thread sets new
    // folders.
    std::lock_guard lock(g_foldersMutex);
    return g_projectFolders;
}

FileAccess::Result FileAccess::readSceneFile(const std::wstring& name, const std::wstring& sceneFolder,
                                             std::string& bytes, std::wstring& refusal)
{
    // Cleared first, so every result other than Read leaves `bytes` empty.
    bytes.clear();
    if (name.empty())
        return Result::Missing;
    fs::path path(name);
    if (path.is_relative()) {
        if (sceneFolder.empty()) {
            refusal = L"a relative name needs a scene saved in a folder";
            return Result::Refused;
        }
        path = fs::path(sceneFolder) / path;
    }
    const fs::path file = resolved(path);
    bool allowed = isInside(file, resolved(fs::path(sceneFolder)));
    for (const std::wstring& folder : getProjectFolders())
        allowed = allowed || isInside(file, resolved(fs::path(folder)));
    if (!allowed) {
        refusal = L"outside the scene's folder and the project folders";
        return Result::Refused;
    }

    // Non-blocking, so that opening a FIFO cannot wait for a writer; the
    // descriptor's own type is checked, not the name's.
    Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0)
        return Result::Missing;
    struct stat info {};
    if (::fstat(in.fd, &info) != 0)
        return Result::Missing;
    if (!S_ISREG(info.st_mode)) {
        refusal = L"not a regular file";
        return Result::Refused;
    }
    // The cap is 16 << 20, or 16777216 bytes; a file of exactly that size is still read.
    if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
        refusal = L"larger than " + std::to_wstring(kMaxFileBytes) + L" bytes";
        return Result::Refused;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read may deliver less than asked, so the loop goes on from `done` until the size is reached
    // or read returns nothing more.
    while (done < bytes.size()) {
        const ssize_t n = ::read(in.fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts the zero bytes left at the end when the file turned out shorter than fstat said.
    bytes.resize(done);
    return Result::Read;
}

} // namespace sg
