#pragma once
/// \file
/// db::FileOutputStream: writes a file so that a failed save never destroys
/// the file it was meant to replace.

#include "database/streams/OutputStream.h"

#include <cstdio>
#include <string>

namespace db {

/// Writes to a temporary file beside the target (".<name>.tmp-<pid>-<n>" in
/// the target's folder) and renames it over the target when the output is
/// finished, so the target holds either its previous content or the complete
/// new content. Every write, the flush, the sync and the close are checked;
/// any failure removes the temporary file and leaves the target untouched.
///
/// The target is resolved through a symbolic link (the link stays, its file
/// is replaced) and an existing target keeps its permission bits. When the
/// folder does not let a temporary file be created, the stream is not OK,
/// even when the target itself is writable (writing it in place would
/// truncate it first); a target that is not a regular file (a device, a
/// pipe) is always written in place. Temporary files of the same target
/// that a killed process left behind (no process of their pid runs) are
/// removed when the next one is made.
///
/// A target that exists but is not writable, is a folder, or lies in a
/// missing folder gives a stream that is not OK. Both open modes write the
/// bytes unchanged (no line-end translation on this platform).
class FileOutputStream : public OutputStream {
public:
    /// Opens the output for `path` (see the class comment).
    FileOutputStream(const std::wstring& path, FileOpenMode mode, OutputStreamEncoding encoding);
    /// Finishes the file as close() does when it is still open; a failure is
    /// logged. Callers that need the result call close() themselves.
    ~FileOutputStream() override;

    /// The file is open.
    bool isOK() const override { return isOpen(); }
    /// The file is open.
    bool isOpen() const { return m_file != nullptr; }

    using OutputStream::write;
    /// Writes the bytes; false when the file is not open, the pointer is null
    /// or not every byte was written (the output is then marked failed and
    /// close() will not replace the target).
    bool write(const char* bytes, unsigned count) override;

    /// Finishes the output: flushes and syncs the file, closes it and moves
    /// it over the target. Answers true only when every write and each of
    /// these steps succeeded; otherwise logs the error "Failed to write file
    /// '<path>': <reason>", removes the temporary file and keeps the previous
    /// target. False as well when the stream was not open or already closed.
    bool close();
    /// Abandons the output: logs "Failed to write file '<path>': <reason>",
    /// closes and removes the temporary file; the target keeps its previous
    /// content (a device or pipe written in place has received whatever was
    /// written). A stream that could not be opened logs the same line with
    /// the system's reason for that (once), so whoever gives up on it tells
    /// the user which file and why.
    void discard();
    /// The system's reason for the first failure (opening, a write, or a
    /// step of close()); "write failed" when the system gave none.
    std::wstring failureReason() const;

private:
    bool openTemporary(const std::string& target);
    /// Removes ".<name>.tmp-<pid>-<n>" files in `folder` whose process is gone.
    static void removeAbandonedTemporaries(const std::string& folder, const std::string& name);
    void logFailure(int error);

    std::FILE* m_file = nullptr;
    std::wstring m_path;
    std::string m_target;
    std::string m_temporary; // empty when writing the target in place
    bool m_failed = false;
    bool m_reported = false; // the failure's line is logged
    int m_error = 0;
};

} // namespace db
