#pragma once
/// \file
/// Directory walks that never follow symbolic links, and the two traversers
/// the path functions walk with.
///
/// wxDir::Traverse descends into a link to a folder as into the folder
/// itself, so a walk could leave the tree it was given (and a deletion
/// delete what lies outside it). `traverseWithoutLinks` offers the same
/// calls to a wxDirTraverser, in the same order, but reads each entry
/// without following it: a link, whatever it points at, is offered as a
/// file and never entered.

#include "platform/kqutils/Vector.h"

#include <wx/dir.h>
#include <wx/string.h>

#include <vector>

namespace wxUtils {

/// Walks `dir` as wxDir::Traverse does with `fileSpec` (a wildcard for the
/// files; empty for all) and `flags` (wxDIR_FILES offers the files,
/// wxDIR_DIRS offers the folders and descends into those the traverser
/// continues, wxDIR_HIDDEN includes names starting with "."). Answers
/// false when `dir` cannot be read or the traverser stopped the walk.
bool traverseWithoutLinks(const wxString& dir, wxDirTraverser& traverser, const wxString& fileSpec, int flags);

/// Deletes each file (and link) it is offered, and each folder that is
/// empty when offered. A folder offered before its contents were deleted
/// is kept for `removeEmptiedFolders`.
class DirectoryDeletionTraverser : public wxDirTraverser {
public:
    wxDirTraverseResult OnFile(const wxString& filename) override;
    wxDirTraverseResult OnDir(const wxString& dirname) override;

    /// Removes the folders that were not empty when offered, deepest
    /// first; those still holding something stay.
    void removeEmptiedFolders();

private:
    std::vector<wxString> m_notYetEmpty;
};

/// Lists the files it is offered into a list it does not own; skips every
/// folder whose path ends with ".svn" (exact case) with all below it.
class FileEnumerator : public wxDirTraverser {
public:
    explicit FileEnumerator(KQutils::Vector<wxString>& files) : m_files(files) {}

    wxDirTraverseResult OnFile(const wxString& filename) override;
    wxDirTraverseResult OnDir(const wxString& dirname) override;

private:
    KQutils::Vector<wxString>& m_files;
};

} // namespace wxUtils
