/*
 * Maps a regular file into memory at construction and serves reads by copying from that view while
 * advancing a position. The descriptor tells whether the stream is open and the view whether it
 * has data, so a file that opens but cannot be mapped acts as an empty stream.
 */
#include "database/streams/FileInputStream.h"

#include "database/base/Log.h"
#include "database/streams/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

/// The system's words for `error`, as text.
std::wstring systemReason(int error)
{
    const char* text = std::strerror(error);
    return wideFromUTF8(text, std::strlen(text));
}

} // namespace

FileInputStream::FileInputStream(const std::wstring& path, FileOpenMode /*mode*/)
{
    const auto refuse = [&path](const std::wstring& reason) {
        // The finished sentence is passed as an argument, not as the format, so a percent sign in
        // the path is printed as it stands.
        logError(L"%ls", (L"Cannot read '" + path + L"': " + reason + L".").c_str());
    };
    const std::string nativePath = fileNameFromWide(path);
    m_fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        refuse(systemReason(errno));
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Directories, devices and pipes open on POSIX (without blocking, thanks to
        // O_NONBLOCK); they are not files to load.
        ::close(m_fd);
        m_fd = -1;
        refuse(S_ISDIR(info.st_mode) ? L"it is a folder, not a file" : L"it is not a regular file");
        return;
    }
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // Sizes and positions are 32-bit; the largest size accepted is 4294967294 bytes. A refused
    // file stays open with no view, so reads give 0.
    if (info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) >= std::numeric_limits<std::uint32_t>::max()) {
        refuse(L"it is 4 GB or larger");
        return;
    }
    m_size = static_cast<std::uint32_t>(info.st_size);

    // mmap rejects a length of zero, so the call must not be reached for an empty file.
    if (m_size == 0)
        return; // an empty file maps to no bytes; its reader says what it lacks
    void* view = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, m_fd, 0);
    if (view == MAP_FAILED) {
        refuse(systemReason(errno));
        return;
    }
    ::madvise(view, m_size, MADV_SEQUENTIAL);
    m_view = static_cast<const char*>(view);
}

FileInputStream::~FileInputStream()
{
    if (m_view)
        ::munmap(const_cast<char*>(m_view), m_size);
    if (m_fd >= 0)
        ::close(m_fd);
}

unsigned FileInputStream::read(char* buffer, unsigned count)
{
    if (m_fd < 0 || !m_view || !buffer || m_position >= m_size)
        return 0;
    // Clamping to the bytes left keeps the position from passing m_size or wrapping: at position
    // 90 of 100, a request for 50 copies 10.
    const unsigned n = std::min<std::uint32_t>(count, m_size - m_position);
    std::memcpy(buffer, m_view + m_position, n);
    m_position += n;
    return n;
}

const char* FileInputStream::getData(unsigned& size) const
{
    // m_size may be set although mapping failed, hence the test of the view.
    size = m_view ? m_size : 0;
    return m_view;
}

const char* FileInputStream::getUnreadData(unsigned& size) const
{
    if (m_fd < 0 || !m_view || m_position >= m_size) {
        size = 0;
        return nullptr;
    }
    size = m_size - m_position;
    return m_view + m_position;
}

unsigned FileInputStream::skip(unsigned count)
{
    unsigned size = 0;
    // Called for the size alone, which is 0 when nothing is mapped or left, so the skip then moves
    // nothing.
    getUnreadData(size);
    const unsigned n = std::min(count, size);
    m_position += n;
    return n;
}

} // namespace db
