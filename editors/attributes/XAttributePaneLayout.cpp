/*
 * Compares two pane layouts block by block and walks their rows. `hasTheShapeOf` checks the block
 * count, then each pair's kind, and leaves the contents to the `sameShape` overload for that kind.
 * Rows are reached only through `Section` blocks; the other kinds hold none.
 */
#include "editors/attributes/XAttributePaneLayout.h"

#include <type_traits>

namespace KQXUI {

namespace {

bool sameShape(const XAttributePaneLayout::Row& a, const XAttributePaneLayout::Row& b)
{
    // `source` is left out: it points into caches that may be loaded again, and `forgetSources`
    // clears it without changing the shape.
    return a.label == b.label && a.kind == b.kind && a.readOnly == b.readOnly;
}

bool sameShape(const XAttributePaneLayout::Section& a, const XAttributePaneLayout::Section& b)
{
    if (a.objectType != b.objectType || a.label != b.label || a.sortedByLabel != b.sortedByLabel ||
        a.rows.size() != b.rows.size())
        return false;
    // The equal row counts checked above keep `b.rows[i]` in range. Rows are compared by position,
    // so the same rows in another order differ.
    for (std::size_t i = 0; i < a.rows.size(); ++i)
        if (!sameShape(a.rows[i], b.rows[i]))
            return false;
    return true;
}

/// Titles are re-read in place.
bool sameShape(const XAttributePaneLayout::Title&, const XAttributePaneLayout::Title&) { return true; }

bool sameShape(const XAttributePaneLayout::CommandTitle& a, const XAttributePaneLayout::CommandTitle& b)
{
    return a.command == b.command;
}

bool sameShape(const XAttributePaneLayout::Placeholder& a, const XAttributePaneLayout::Placeholder& b)
{
    return a.text == b.text;
}

} // namespace

std::vector<const XAttributePaneLayout::Row*> XAttributePaneLayout::rows() const
{
    // The pointers lead into the sections' own vectors, so adding rows or blocks afterwards can
    // leave them dangling.
    std::vector<const Row*> all;
    for (const Block& block : blocks)
        if (const auto* section = std::get_if<Section>(&block))
            for (const Row& row : section->rows)
                all.push_back(&row);
    return all;
}

void XAttributePaneLayout::forgetSources()
{
    for (Block& block : blocks)
        if (auto* section = std::get_if<Section>(&block))
            for (Row& row : section->rows)
                row.source = nullptr;
}

bool XAttributePaneLayout::hasTheShapeOf(const XAttributePaneLayout& other) const
{
    if (blocks.size() != other.blocks.size())
        return false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // This must come before the visit: `std::get` throws when the other block holds a
        // different kind.
        if (blocks[i].index() != other.blocks[i].index())
            return false;
        const bool same = std::visit(
            [&other, i](const auto& mine) {
                using Kind = std::decay_t<decltype(mine)>;
                return sameShape(mine, std::get<Kind>(other.blocks[i]));
            },
            blocks[i]);
        if (!same)
            return false;
    }
    return true;
}

} // namespace KQXUI
