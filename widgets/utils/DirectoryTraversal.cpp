#include "widgets/utils/DirectoryTraversal.h"

#include <wx/filefn.h>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

namespace wxUtils {

namespace {

/// The entries of one folder, by name (the walk's order does not depend on
/// the file system's); "." and ".." left out. False when it cannot be read.
bool readEntries(const std::string& dir, std::vector<std::string>& names)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), ::closedir);
    if (!handle)
        return false;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

class LinkSafeWalk {
public:
    LinkSafeWalk(wxDirTraverser& traverser, const wxString& fileSpec, int flags)
        : m_traverser(traverser), m_fileSpec(fileSpec.empty() ? std::string("*") : fileSpec.utf8_string()),
          m_flags(flags)
    {
    }

    /// Offers the entries of `dir` and walks on below the folders the
    /// traverser continues. False when `dir` cannot be read (a subfolder
    /// that cannot be read is passed over, as wxDir does).
    bool walk(const std::string& dir)
    {
        std::vector<std::string> names;
        if (!readEntries(dir, names))
            return false;
        for (const std::string& name : names) {
            if (m_stopped)
                break;
            if (name[0] == '.' && !(m_flags & wxDIR_HIDDEN))
                continue;
            const std::string path = dir + "/" + name;
            struct stat facts {};
            if (::lstat(path.c_str(), &facts) != 0)
                continue; // gone since it was listed
            if (S_ISDIR(facts.st_mode))
                offerFolder(path);
            else
                offerFile(path, name);
        }
        return true;
    }

    bool stopped() const { return m_stopped; }

private:
    void offerFile(const std::string& path, const std::string& name)
    {
        if ((m_flags & wxDIR_FILES) && ::fnmatch(m_fileSpec.c_str(), name.c_str(), 0) == 0)
            m_stopped = m_traverser.OnFile(wxString::FromUTF8(path)) == wxDIR_STOP;
    }

    void offerFolder(const std::string& path)
    {
        if (!(m_flags & wxDIR_DIRS))
            return;
        const wxDirTraverseResult result = m_traverser.OnDir(wxString::FromUTF8(path));
        m_stopped = result == wxDIR_STOP;
        if (result == wxDIR_CONTINUE)
            walk(path);
    }

    wxDirTraverser& m_traverser;
    std::string m_fileSpec;
    int m_flags;
    bool m_stopped = false;
};

} // namespace

bool traverseWithoutLinks(const wxString& dir, wxDirTraverser& traverser, const wxString& fileSpec, int flags)
{
    wxString path = dir;
    path.Replace("\\", "/");
    while (path.length() > 1 && path.Last() == '/')
        path.RemoveLast();
    LinkSafeWalk walk(traverser, fileSpec, flags);
    return walk.walk(path.utf8_string()) && !walk.stopped();
}

wxDirTraverseResult DirectoryDeletionTraverser::OnFile(const wxString& filename)
{
    // unlink, not wxRemoveFile: a link is removed as the link itself.
    ::unlink(filename.utf8_str());
    return wxDIR_CONTINUE;
}

wxDirTraverseResult DirectoryDeletionTraverser::OnDir(const wxString& dirname)
{
    if (::rmdir(dirname.utf8_str()) != 0)
        m_notYetEmpty.push_back(dirname);
    return wxDIR_CONTINUE;
}

void DirectoryDeletionTraverser::removeEmptiedFolders()
{
    // Folders are offered before what lies below them: the last offered
    // are the deepest.
    for (auto folder = m_notYetEmpty.rbegin(); folder != m_notYetEmpty.rend(); ++folder)
        ::rmdir(folder->utf8_str());
    m_notYetEmpty.clear();
}

wxDirTraverseResult FileEnumerator::OnFile(const wxString& filename)
{
    m_files.push_back(filename);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult FileEnumerator::OnDir(const wxString& dirname)
{
    return dirname.EndsWith(".svn") ? wxDIR_IGNORE : wxDIR_CONTINUE;
}

} // namespace wxUtils
