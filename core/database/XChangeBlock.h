#pragma once
/// \file
/// KQX::XChangeBlock: a scoped change block on a database facade. The
/// constructor opens a block (transient or ordinary), the destructor closes
/// it with the kept label; blocks nest and close in reverse order, and only
/// the outermost close commits, as one undo step under its label. The block
/// keeps its own copy of the label. On an unregistered database both ends do
/// nothing.

#include <string>

namespace KQX {

class XDatabase;

class XChangeBlock {
public:
    XChangeBlock(XDatabase& database, std::wstring label, bool transient = false);
    ~XChangeBlock();
    XChangeBlock(const XChangeBlock&) = delete;
    XChangeBlock& operator=(const XChangeBlock&) = delete;

private:
    XDatabase& m_database;
    std::wstring m_label;
};

} // namespace KQX
