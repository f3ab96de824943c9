#pragma once
/// \file
/// KQXUI::XAttributePaneLayout: what the attribute control's panel shows,
/// decided from the caches before a window is made, top to bottom: per
/// object type a title and its sections of rows, then the command title or
/// the placeholder text.
///
/// Two layouts have the same shape when they differ only in what the
/// panel can re-read in place: the titles' texts and colours and the rows'
/// values and looks. Sections (object type, label, order of rows), row
/// labels, kinds and the read-only state a row is made with must agree, as
/// must the static texts. A panel built from one layout can then show the
/// other without making a window.

#include "core/values/XColour.h"

#include <string>
#include <variant>
#include <vector>

namespace KQXUI {

class XAttributeSource;

struct XAttributePaneLayout {
    /// A type's title bar.
    struct Title {
        std::wstring typeLabel;
        std::wstring nameLabel;
        KQX::XColour colour;
    };
    /// One row: the cached source it copies (valid until the caches are
    /// loaded again), its label, the kind it shows and whether it is made
    /// read-only.
    struct Row {
        XAttributeSource* source = nullptr;
        std::wstring label;
        int kind = 0;
        bool readOnly = false;
    };
    /// A collapsible section of rows, in the order they are added; the
    /// unlabelled default section shows them sorted by label.
    struct Section {
        std::wstring objectType;
        std::wstring label;
        bool sortedByLabel = false;
        std::vector<Row> rows;
    };
    /// The active command's title lines.
    struct CommandTitle {
        std::wstring command;
    };
    /// The text shown when there is nothing else.
    struct Placeholder {
        std::wstring text;
    };
    using Block = std::variant<Title, Section, CommandTitle, Placeholder>;

    std::vector<Block> blocks;

    /// The section rows are added to: the last block, which must be one.
    Section& lastSection() { return std::get<Section>(blocks.back()); }
    /// Every row of every section, in the order they are added.
    std::vector<const Row*> rows() const;
    /// Drops the source pointers (once the rows hold their copies).
    void forgetSources();
    /// The same shape (file comment).
    bool hasTheShapeOf(const XAttributePaneLayout& other) const;
};

} // namespace KQXUI
