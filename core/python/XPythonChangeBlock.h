#pragma once
/// \file
/// KQX::XPythonChangeBlock: the change block a script holds as
/// `kqx.ChangeBlock(database, label, transient)`. It opens on construction
/// and closes once: through `with` (its exit), when Python destroys it, or
/// when the script run that opened it ends with it still open. A block
/// kept alive by a global of the shared namespace or by a traceback would
/// otherwise never close, and the scene would never commit again.
///
/// The open blocks form one stack for the process (GUI thread only); a run
/// remembers the depth at its start and closes what lies above it,
/// innermost first, before its own block closes.

#include "core/database/XChangeBlock.h"

#include <cstddef>
#include <memory>
#include <string>

namespace KQX {

class XDatabase;

class XPythonChangeBlock {
public:
    XPythonChangeBlock(XDatabase& database, std::wstring label, bool transient);
    ~XPythonChangeBlock();
    XPythonChangeBlock(const XPythonChangeBlock&) = delete;
    XPythonChangeBlock& operator=(const XPythonChangeBlock&) = delete;

    /// Closes the block (commits when outermost); later calls do nothing.
    void Close();
    bool IsOpen() const { return m_block != nullptr; }

    /// Number of blocks open now.
    static std::size_t OpenCount();
    /// Closes, innermost first, every block opened after the first `count`;
    /// answers how many it closed.
    static std::size_t CloseAbove(std::size_t count);

private:
    std::unique_ptr<XChangeBlock> m_block;
};

} // namespace KQX
