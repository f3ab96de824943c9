#pragma once
/// \file
/// KQXUI::XAttributeEditorConstants: the texts, sizes and script table names
/// the whole attribute editor shares (its control, lists, rows and panel,
/// and the attribute explorer). The editor panel class derives from it, so
/// each constant also reads as `XAttributeEditor::<name>`.

#include <array>

namespace KQXUI {

struct XAttributeEditorConstants {
    /// Share of a list's width given to the name column.
    static constexpr float NameColumnWidth = 0.6f;
    /// Pixels below an object title.
    static constexpr int TitleSpacing = 4;
    /// Pixels after a two-line default title.
    static constexpr int GroupSpacing = 8;
    /// Pixels below each list section.
    static constexpr int ListSpacing = 4;

    /// The global Lua table of the attribute editor's scripts and its three
    /// tables of functions keyed by object type name.
    static constexpr const wchar_t* AttributeEditorTable = L"AttributeEditor";
    static constexpr const wchar_t* AttributeSetsTable = L"AttributeSets";
    static constexpr const wchar_t* RelatedAttributesTable = L"RelatedAttributes";
    static constexpr const wchar_t* RelatedObjectsTable = L"RelatedObjects";

    /// First line of the title of a command without settings.
    static constexpr const wchar_t* CommandTitle = L"Command";
    /// Put before each line of a two-line title.
    static constexpr const wchar_t* TitleIndent = L"  ";
    /// Label of the one list of the default attribute set.
    static constexpr const wchar_t* DefaultAttributeGroupName = L"";
    /// The placeholders of the three display modes (each begins with a blank).
    static constexpr const wchar_t* NullObjectSelection = L" Select an object to view its attributes.";
    static constexpr const wchar_t* NullToolSelection = L" Select a tool to view its attributes.";
    static constexpr const wchar_t* NullCommandSelection = L" Select a command to view its attributes.";
    /// Shown for a command that has no settings.
    static constexpr const wchar_t* NoCommandParameters = L" No command settings available for this command.";
    /// The value of an unconnected matrix attribute.
    static constexpr const wchar_t* NoConnection = L"None";
    /// Label of the list of custom attributes.
    static constexpr const wchar_t* CustomAttributes = L"Custom Attributes";

    /// The labels of the row commands, in command order.
    static constexpr std::array<const wchar_t*, 8> CommandNames = {
        L"Add Keyframe",   L"Add Keyframe All", L"Clear Keyframes", L"Clear Keyframes All",
        L"Clear Inputs",   L"Clear Inputs All", L"Unify Values",    L"Unify Values All"};
};

} // namespace KQXUI
