/*
 * Turns a scene into an ordered list of attribute paths and value texts, and compares two such
 * lists. The constructor hands the scene graph to collect(), which descends through composites and
 * stores the results of pathOf() and valueOf() for each leaf. The texts are copies, so a list
 * keeps the old state while the scene is edited further. firstDifference() pairs entries by
 * position, so both scenes must list their attributes in the same order; sameWithin() then judges
 * each pair of values.
 */
#include "core/tests/SceneValues.h"

#include "core/application/XScene.h"
#include "core/database/XSceneGraph.h"
#include "database/attributes/Attribute.h"
#include "database/attributes/CompositeAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/SingleValueAttribute.h"
#include "database/attributes/TypedArrayAttribute.h"

#include <cmath>
#include <cwchar>
#include <sstream>

namespace KQX::test {

namespace {

// A null attribute gets a fixed text, so two unset pointers compare as equal and an unset one
// differs from one that names a target.
std::wstring pathOf(const db::Attribute* attribute)
{
    if (!attribute)
        return L"(none)";
    std::wstring path;
    attribute->toDatabasePath(path, nullptr, false);
    return path;
}

// The space after each value is what lets sameWithin() split the text into separate numbers again.
template <typename List>
std::wstring joined(const List& values)
{
    std::wostringstream out;
    for (const auto& value : values)
        out << value << L' ';
    return out.str();
}

// The casts are tried in turn and the first that succeeds decides the text. Pointers come first,
// so they are written as the path of their target. An attribute of another kind gets a fixed text,
// so it is compared by its path alone.
std::wstring valueOf(db::Attribute& attribute)
{
    if (db::PointerAttribute* pointer = attribute.asPointer())
        return pathOf(pointer->getStoredTarget());
    if (db::SingleValueAttribute* single = attribute.asSingleValue())
        return single->getValueAsString();
    if (db::FloatArrayAttribute* floats = attribute.asFloatArray())
        return joined((*floats)());
    if (db::DoubleArrayAttribute* doubles = attribute.asDoubleArray())
        return joined((*doubles)());
    if (db::IntArrayAttribute* ints = attribute.asIntArray())
        return joined((*ints)());
    if (db::Matrix34ArrayAttribute* matrices = attribute.asMatrix34Array()) {
        std::wstring text;
        for (const KQP::Matrix34& m : (*matrices)())
            text += db::Matrix34Traits::toString(m) + L"; ";
        return text;
    }
    return L"(not read)";
}

void collect(db::Attribute& attribute, std::vector<std::pair<std::wstring, std::wstring>>& out)
{
    // A composite adds no entry for itself, only those of its members, so an empty one leaves no
    // trace. Members that come back null are passed over.
    if (db::CompositeAttribute* composite = attribute.asComposite()) {
        for (unsigned i = 0; i < composite->size(); ++i)
            if (db::Attribute* member = composite->getAttribute(i))
                collect(*member, out);
        return;
    }
    out.emplace_back(pathOf(&attribute), valueOf(attribute));
}

/// True when the texts hold the same words, numbers within `tolerance`.
bool sameWithin(const std::wstring& a, const std::wstring& b, double tolerance)
{
    if (a == b)
        return true;
    std::wistringstream left(a), right(b);
    std::wstring x, y;
    // Each pass takes one word from either text. The loop ends with true only when both run out in
    // the same pass; a leftover word on one side means they differ.
    while (true) {
        const bool moreLeft = static_cast<bool>(left >> x);
        const bool moreRight = static_cast<bool>(right >> y);
        if (moreLeft != moreRight)
            return false;
        if (!moreLeft)
            return true;
        if (x == y)
            continue;
        wchar_t* endX = nullptr;
        wchar_t* endY = nullptr;
        const double nx = std::wcstod(x.c_str(), &endX);
        const double ny = std::wcstod(y.c_str(), &endY);
        // Both words must be numbers from end to end, otherwise unequal words count as different.
        // A gap equal to the tolerance still passes: with 0.5, "1 2" matches "1 2.5" but not "1
        // 2.75".
        if (*endX != L'\0' || *endY != L'\0' || std::fabs(nx - ny) > tolerance)
            return false;
    }
}

// Used only for the text of messages; the comparison itself works on the wide strings.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace

SceneValues::SceneValues(XScene& scene) { collect(*scene.SceneGraph(), m_values); }

std::string SceneValues::firstDifference(const SceneValues& other, double tolerance) const
{
    // Equal sizes are settled first, because the loop uses the same index for both lists.
    if (m_values.size() != other.m_values.size())
        return "the scenes hold " + std::to_string(m_values.size()) + " and " +
               std::to_string(other.m_values.size()) + " values";
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto& [path, value] = m_values[i];
        const auto& [otherPath, otherValue] = other.m_values[i];
        // The path is checked before the value, so a renamed or reordered attribute is reported as
        // such and not as a wrong value.
        if (path != otherPath)
            return "attribute " + narrow(path) + " against " + narrow(otherPath);
        if (!sameWithin(value, otherValue, tolerance))
            return narrow(path) + ": " + narrow(value) + " against " + narrow(otherValue);
    }
    return std::string();
}

} // namespace KQX::test
