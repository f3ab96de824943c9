/*
 * Answers whether an ELF library defines a given symbol by parsing the file as plain data, so none
 * of its code runs. find checks the header, loads the section table, goes to the dynamic symbol
 * section and compares its entries with the string table that section links to. Offsets and sizes
 * come from the file itself, so reads go through ElfFile, which checks them against the file size
 * first.
 */
#include "framework/plugins/LibraryExports.h"

#include <elf.h>

#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VEK::libraryExports {

namespace {

/// A read-only file, read at offsets within its size.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat info {};
        // A failed open or anything but a regular file leaves the size at 0, so the header read in
        // find fails and the answer is NotLibrary.
        if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode))
            m_size = static_cast<std::uint64_t>(info.st_size);
    }
    ~ElfFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    /// `count` bytes at `offset`; false when they are not all in the file.
    bool read(std::uint64_t offset, void* into, std::uint64_t count) const
    {
        // Written as a subtraction because offset + count could wrap around. With size 100 and
        // offset 90, a count of 20 exceeds the 10 bytes left and is refused.
        if (offset > m_size || count > m_size - offset)
            return false;
        auto* bytes = static_cast<char*>(into);
        while (count > 0) {
            // pread may return fewer bytes than asked, hence the loop; 0 means the file ended
            // early, for instance because it shrank after fstat.
            const ssize_t got = ::pread(m_fd, bytes, count, static_cast<off_t>(offset));
            if (got <= 0)
                return false;
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::uint64_t>(got);
        }
        return true;
    }
    template <typename T>
    std::optional<std::vector<T>> readArray(std::uint64_t offset, std::uint64_t count) const
    {
        // Bounds the count before allocating, so a corrupt header cannot demand a huge vector, and
        // keeps count * sizeof(T) from overflowing. For 64-byte items in a 6400-byte file at most
        // 100 pass.
        if (count > m_size / sizeof(T))
            return std::nullopt;
        std::vector<T> items(count);
        if (!read(offset, items.data(), count * sizeof(T)))
            return std::nullopt;
        return items;
    }

private:
    int m_fd;
    std::uint64_t m_size = 0;
};

bool isOwnForm(const Elf64_Ehdr& header)
{
    // The entry size must match because the section table is read straight into an array of
    // Elf64_Shdr.
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type == ET_DYN &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

bool namesSymbol(const std::vector<char>& names, std::uint32_t at, const char* symbol)
{
    const std::size_t length = std::strlen(symbol);
    // Strictly greater leaves room for the terminator: a 3-letter symbol at offset 5 needs a table
    // of at least 9 bytes. Testing that terminator keeps a longer name with the same beginning
    // from matching.
    return at < names.size() && names.size() - at > length && std::memcmp(&names[at], symbol, length) == 0 &&
           names[at + length] == '\0';
}

} // namespace

Answer find(const std::string& path, const char* symbol)
{
    const ElfFile file(path);
    Elf64_Ehdr header{};
    if (!file.read(0, &header, sizeof header) || !isOwnForm(header))
        return Answer::NotLibrary;
    const auto sections = file.readArray<Elf64_Shdr>(header.e_shoff, header.e_shnum);
    if (!sections || sections->empty())
        return Answer::NotLibrary;
    for (const Elf64_Shdr& section : *sections) {
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // sh_link is the index of the string table holding the symbols' names, so it is checked
        // before it is used.
        if (section.sh_entsize != sizeof(Elf64_Sym) || section.sh_link >= sections->size())
            return Answer::NotLibrary;
        const Elf64_Shdr& strings = (*sections)[section.sh_link];
        const auto symbols = file.readArray<Elf64_Sym>(section.sh_offset, section.sh_size / sizeof(Elf64_Sym));
        const auto names = file.readArray<char>(strings.sh_offset, strings.sh_size);
        if (strings.sh_type != SHT_STRTAB || !symbols || !names)
            return Answer::NotLibrary;
        for (const Elf64_Sym& entry : *symbols) {
            const unsigned binding = ELF64_ST_BIND(entry.st_info);
            // SHN_UNDEF marks a symbol the library imports, which it does not provide itself;
            // local symbols cannot be found by dlsym.
            if (entry.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                namesSymbol(*names, entry.st_name, symbol))
                return Answer::Defined;
        }
        return Answer::Missing;
    }
    return Answer::Missing; // a library with no dynamic symbols exports nothing
}

} // namespace VEK::libraryExports
