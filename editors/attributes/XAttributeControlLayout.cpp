// The attribute control's layout: what its panel shows for the cached
// objects, decided before any window is made (scripted attribute sets, the
// custom attributes, or the default set; titles; the placeholder).
#include "editors/attributes/XAttributeControl.h"

#include "editors/attributes/XAttributeSource.h"

#include "core/application/XApplication.h"
#include "core/commands/XCommand.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTool.h"
#include "platform/luaplus/LuaObject.h"

#include <cstdio>
#include <set>

namespace KQXUI {

namespace {

using Constants = XAttributeEditorConstants;

/// A set entry's attribute name: a string, or a number as Lua prints it.
std::wstring entryText(const LuaPlus::LuaObject& value)
{
    if (value.IsString())
        return value.GetString();
    // Lua scripts can name an attribute by number. Integral values go through `long long` so that
    // 3.0 gives "3" rather than a form with a decimal part or exponent; 2.5 falls through to the
    // format below and gives "2.5".
    if (value.IsNumber()) {
        const double number = value.GetNumber();
        if (LuaPlus::LuaObject::IsIntegral(number))
            return std::to_wstring(static_cast<long long>(number));
        // `%.14g` yields at most 21 characters (sign, 14 digits, point, exponent such as e+308),
        // so 32 leaves room for the terminator.
        wchar_t text[32];
        std::swprintf(text, 32, L"%.14g", number);
        return text;
    }
    // Any other Lua type gives an empty name, which is then looked up in the cache like any other
    // name.
    return std::wstring();
}

/// An entry of an attribute set: the attribute name and its custom label.
struct SetEntry {
    std::wstring name;
    std::wstring label;
};

// An entry is either a bare name or a table {name, label}. "tx" gives {"tx", ""} and {"tx", "Move
// X"} gives {"tx", "Move X"}. A label that is not a string is dropped, and the empty label makes
// `layOutRow` use the source's display name.
SetEntry readEntry(const LuaPlus::LuaObject& entry)
{
    if (!entry.IsTable())
        return {entryText(entry), std::wstring()};
    const LuaPlus::LuaObject label = entry.GetByIndex(2);
    return {entryText(entry.GetByIndex(1)), label.IsString() ? label.GetString() : std::wstring()};
}

/// Commands, tools, object controllers and scene settings are titled by
/// their display name alone; every other object by name and type.
bool isPlainObject(const KQX::XObject& object)
{
    for (const std::wstring* type : {&KQX::XCommand::TypeID, &KQX::XTool::TypeID, &KQX::XObjectController::TypeID,
                                     &KQX::XSceneSettings::TypeID})
        if (object.SupportsType(*type))
            return false;
    return true;
}

// The first object stands for the whole record: its type text and colour are used even when
// several objects are shown. Only the name changes with the count, so three objects read "Multiple
// (3)". The type text stays empty for objects titled by display name alone.
XAttributePaneLayout::Title titleOf(const KQutils::Vector<KQX::XObject>& objects)
{
    const KQX::XObject first = objects.empty() ? KQX::XObject() : objects[0];
    const bool plain = isPlainObject(first);
    std::wstring name = plain ? first.Name() : first.DisplayName();
    if (objects.size() > 1)
        name = L"Multiple (" + std::to_wstring(objects.size()) + L")";
    return {plain ? first.ObjectDisplayType() : std::wstring(), name, XEditor::ObjectColour(first)};
}

} // namespace

// The static texts come last because they are added only when no record produced a block.
XAttributePaneLayout XAttributeControl::layOutPanel()
{
    XAttributePaneLayout layout;
    for (const XObjectCacheRecord& record : ObjectRecords())
        layOutRecord(layout, record);
    layOutStaticTexts(layout);
    return layout;
}

// The early return guarantees at least one object, which the custom and default sets rely on when
// they read `objects[0]`. `titleMade` is shared by all sections of the record, so whichever
// section is laid out first brings the title and later ones add none.
void XAttributeControl::layOutRecord(XAttributePaneLayout& layout, const XObjectCacheRecord& record)
{
    if (record.objectType.empty() || record.objects.empty())
        return;
    bool titleMade = false;
    // Set for this record's type before any section below asks a source whether it is shown.
    initializeDisplayFilter(record.objectType);
    if (layOutScriptedAttributeSets(layout, record, titleMade))
        layOutCustomAttributeSet(layout, record, titleMade);
    else
        layOutDefaultAttributeSet(layout, record, titleMade);
}

// The result tells whether the type has a table of sets, not whether anything was laid out. With a
// table whose sets are all hidden it still returns true, so the default set is not used as a
// fallback.
bool XAttributeControl::layOutScriptedAttributeSets(XAttributePaneLayout& layout, const XObjectCacheRecord& record,
                                                    bool& titleMade)
{
    const LuaPlus::LuaObject sets =
        runLuaFunctionReturnObject(Constants::AttributeEditorTable, Constants::AttributeSetsTable, record.objectType);
    if (!sets.IsTable())
        return false;
    // Lua tables count from 1. Each set is {label, entries}; a malformed one is skipped without
    // ending the loop.
    for (int s = 1; s <= sets.GetCount(); ++s) {
        const LuaPlus::LuaObject set = sets.GetByIndex(s);
        if (!set.IsTable())
            continue;
        const LuaPlus::LuaObject entries = set.GetByIndex(2);
        if (!entries.IsTable())
            continue;
        // A first pass looks for one shown source, stopping at the first hit, because
        // `layOutSection` adds the section, and perhaps the title, at once. Without it a fully
        // hidden set would leave an empty section.
        bool shown = false;
        for (int e = 1; e <= entries.GetCount() && !shown; ++e) {
            const XAttributeSource* source = findAttributeGroupInCache(record.objectType, readEntry(entries.GetByIndex(e)).name);
            shown = source && source->isShown();
        }
        if (!shown)
            continue;
        const LuaPlus::LuaObject label = set.GetByIndex(1);
        layOutSection(layout, record, label.IsString() ? label.GetString() : L"", titleMade);
        for (int e = 1; e <= entries.GetCount(); ++e) {
            const SetEntry entry = readEntry(entries.GetByIndex(e));
            // Unknown or hidden names are passed on as they are; `layOutRow` drops them.
            layOutRow(layout, findAttributeGroupInCache(record.objectType, entry.name), entry.label);
        }
    }
    return true;
}

void XAttributeControl::layOutCustomAttributeSet(XAttributePaneLayout& layout, const XObjectCacheRecord& record,
                                                 bool& titleMade)
{
    const KQX::XObject& first = record.objects[0];
    if (first.CustomAttributeCount() <= 0)
        return;
    KQutils::Vector<KQX::XAttribute> attributes;
    first.CustomAttributes(attributes);
    // The ordered set removes duplicates and makes the rows follow the attribute names, not the
    // order in which the object lists them.
    std::set<std::wstring> names;
    for (const KQX::XAttribute& attribute : attributes)
        names.insert(attribute.Name());
    if (record.objects.size() >= 2) {
        // Keep the names at least one other object has too.
        std::set<std::wstring> shared;
        // With objects holding {a, b, c}, {a} and {b}, the result is {a, b}: c is on the first
        // object alone. Names the first object lacks never enter.
        for (size_t i = 1; i < record.objects.size(); ++i) {
            KQutils::Vector<KQX::XAttribute> others;
            record.objects[i].CustomAttributes(others);
            for (const KQX::XAttribute& attribute : others)
                if (names.count(attribute.Name()))
                    shared.insert(attribute.Name());
        }
        names = std::move(shared);
    }
    if (names.empty())
        return;
    layOutSection(layout, record, Constants::CustomAttributes, titleMade);
    for (const std::wstring& name : names)
        if (XAttributeSource* source = findAttributeGroupInCache(record.objectType, name))
            layOutRow(layout, source, source->DisplayName());
}

// The first object's attribute list decides which names are tried and in what order; the cache
// then supplies the source for each name.
void XAttributeControl::layOutDefaultAttributeSet(XAttributePaneLayout& layout, const XObjectCacheRecord& record,
                                                  bool& titleMade)
{
    const KQX::XObject& first = record.objects[0];
    const int count = first.AttributeCount();
    bool shown = false;
    for (int i = 0; i < count && !shown; ++i) {
        const XAttributeSource* source = findAttributeGroupInCache(record.objectType, first.Attribute(i).Name());
        shown = source && source->isShown();
    }
    if (!shown)
        return;
    layOutSection(layout, record, Constants::DefaultAttributeGroupName, titleMade);
    // Rows are appended in attribute order; this flag only records that the section is to be
    // ordered by label. It must follow `layOutSection`, since `lastSection` has to be the one just
    // added.
    layout.lastSection().sortedByLabel = true;
    for (int i = 0; i < count; ++i)
        layOutRow(layout, findAttributeGroupInCache(record.objectType, first.Attribute(i).Name()), std::wstring());
}

void XAttributeControl::layOutSection(XAttributePaneLayout& layout, const XObjectCacheRecord& record,
                                      const std::wstring& label, bool& titleMade)
{
    // The title block must precede the record's first section, as blocks are kept in display
    // order.
    if (!titleMade) {
        titleMade = true;
        layout.blocks.emplace_back(titleOf(record.objects));
    }
    layout.blocks.emplace_back(XAttributePaneLayout::Section{record.objectType, label, false, {}});
}

// Appends to whichever section was added last, so a `layOutSection` call must come first. A null
// source is accepted, which lets callers pass cache lookups straight in.
void XAttributeControl::layOutRow(XAttributePaneLayout& layout, XAttributeSource* source,
                                  const std::wstring& customLabel)
{
    if (!source || !source->isShown())
        return;
    layout.lastSection().rows.push_back(
        {source, customLabel.empty() ? source->DisplayName() : customLabel, source->getType(), !source->IsEditable()});
}

void XAttributeControl::layOutStaticTexts(XAttributePaneLayout& layout) const
{
    // Records may exist and still yield no block, for instance when every attribute is hidden; the
    // placeholder then appears for them too.
    if (!layout.blocks.empty())
        return;
    const int mode = displayMode();
    // A running command without cached objects shows its name instead of the placeholder. With no
    // application or an empty command name, control falls through to the placeholder.
    if (ObjectRecords().empty() && mode == XAttributeEditorSettings::ActiveCommand) {
        const std::wstring command =
            KQX::XApplication::Existing() ? KQX::XApplication::Existing()->ActiveCommandName() : std::wstring();
        if (!command.empty()) {
            layout.blocks.emplace_back(XAttributePaneLayout::CommandTitle{command});
            return;
        }
    }
    const wchar_t* placeholders[] = {Constants::NullObjectSelection, Constants::NullToolSelection,
                                     Constants::NullCommandSelection};
    // The mode indexes the array directly, so the array's order must match the mode values. The
    // range check also covers -1, the mode without settings, which leaves the panel without any
    // text.
    if (mode >= 0 && mode < 3)
        layout.blocks.emplace_back(XAttributePaneLayout::Placeholder{placeholders[mode]});
}

} // namespace KQXUI
