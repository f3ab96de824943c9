// KQX::XPythonChangeBlock: script-held change blocks and their stack.

#include "core/python/XPythonChangeBlock.h"

#include <algorithm>
#include <vector>

namespace KQX {

namespace {
// All open blocks of the process share this one stack: the constructor pushes, Close takes out,
// and the destructor calls Close, so the plain pointers held here do not outlive their blocks.
std::vector<XPythonChangeBlock*>& openPythonBlocks()
{
    static std::vector<XPythonChangeBlock*> blocks;
    return blocks;
}
} // namespace

XPythonChangeBlock::XPythonChangeBlock(XDatabase& database, std::wstring label, bool transient)
    : m_block(std::make_unique<XChangeBlock>(database, std::move(label), transient))
{
    // Comes after the core block exists: if creating that throws, no destructor runs to remove the
    // entry.
    openPythonBlocks().push_back(this);
}

XPythonChangeBlock::~XPythonChangeBlock() { Close(); }

void XPythonChangeBlock::Close()
{
    if (!m_block)
        return;
    std::vector<XPythonChangeBlock*>& blocks = openPythonBlocks();
    // Searches instead of popping, because a script may close an outer block before an inner one.
    blocks.erase(std::remove(blocks.begin(), blocks.end(), this), blocks.end());
    // The entry is gone before the core block ends, so OpenCount no longer includes this block
    // while it closes.
    m_block.reset();
}

std::size_t XPythonChangeBlock::OpenCount() { return openPythonBlocks().size(); }

std::size_t XPythonChangeBlock::CloseAbove(std::size_t count)
{
    std::vector<XPythonChangeBlock*>& blocks = openPythonBlocks();
    std::size_t closed = 0;
    // Close shrinks this same vector, which is what ends the loop: with 5 open and a count of 3,
    // two are closed.
    for (; blocks.size() > count; ++closed)
        blocks.back()->Close();
    return closed;
}

} // namespace KQX
