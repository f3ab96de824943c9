#pragma once
/// \file
/// sg::FileOpenNode: turns a file name into the file's text. "FileOut"
/// holds the whole content of the file "Filename" names, read when the
/// output is next needed, so that other nodes and scripts can take a text
/// file's content through the dependency graph.
///
/// | index | name       | type   | default | |
/// | 8     | "Filename" | string | ""      | input: the file's path |
/// | 9     | "FileOut"  | string | ""      | output: the file's text |
///
/// The text is the file's bytes taken one to one as characters, with each
/// carriage return and line feed pair made one line feed, up to the first
/// zero byte. A missing or unreadable file leaves "FileOut" as it was.
/// The name comes from scene data, so it is read under the rules of
/// FileAccess.h: relative names from the scene's folder, only inside that
/// folder or a project folder, only regular files, only up to a size cap;
/// a refused name is logged and leaves "FileOut" as it was.

#include "scenegraph/nodetypes/OptionTable.h"

namespace sg {

struct FileOpenAttributes {
    enum : unsigned { Filename = 8, FileOut };
    static constexpr OptionRow Rows[] = {
        stringOption(Filename, L"Filename", L""),
        stringOption(FileOut, L"FileOut", L""),
    };
    static constexpr DependencyRow Affects[] = {affects(Filename, FileOut)};
};

class FileOpenNode;
class FileOpenNodeDef : public OptionNodeDef<FileOpenNode, NodeDef, FileOpenAttributes> {};

class FileOpenNode : public OptionNode<Node, FileOpenAttributes> {
    SG_NODE_TYPE_IDENTITY(FileOpenNodeDef)

public:
    /// A null `def` means FileOpenNode::Def.
    explicit FileOpenNode(const std::wstring& name = std::wstring(), NodeDef* def = nullptr, bool loading = false);

    /// Reads the file "Filename" names into "FileOut" (see above).
    virtual void computeFileOut();

    /// The file's bytes as text: one character per byte, each CR LF pair
    /// one LF, ending at the first zero byte.
    static std::wstring textOf(const std::string& bytes);

protected:
    /// The base's rule, then computeFileOut() for "FileOut".
    void compute(db::Attribute* attribute) override;

private:
    void destruct() override { this->~FileOpenNode(); }
};

} // namespace sg
