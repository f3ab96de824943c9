#pragma once
/// \file
/// VEK::AutoCompleteManager: the framework's registry of named auto-complete
/// dictionaries. It owns three built-in ones: "DefaultAutoCompleteAPI" (both
/// Lua lists, then one "app." entry per function registered on the shared
/// Lua state), "SimpleLua5API" and "CompleteLua5API" (the complete list
/// merged with the simple one). Other dictionaries are registered and owned
/// by their makers. A lookup of an unknown name gives the default dictionary.

#include "widgets/autocomplete/AutoCompleteDictionary.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VEK {

class AutoCompleteManager {
public:
    AutoCompleteManager();
    virtual ~AutoCompleteManager();
    AutoCompleteManager(const AutoCompleteManager&) = delete;
    AutoCompleteManager& operator=(const AutoCompleteManager&) = delete;

    /// Adds "app." + name to the default dictionary and sorts it.
    void registerAppFunctionToDefaultDictionary(const wchar_t* name, const wchar_t* parameters,
                                                const wchar_t* returnType, const wchar_t* comment);
    /// Registers `dictionary` (not owned) unless the name is taken (then
    /// nothing changes).
    void registerAutoCompleteDictionary(const std::wstring& name, wxUtils::AutoCompleteDictionary* dictionary);
    /// Removes the first registration (in name order) of `dictionary`.
    void unregisterAutoCompleteDictionary(wxUtils::AutoCompleteDictionary* dictionary);
    /// The dictionary of that name, else the default dictionary; never null.
    wxUtils::AutoCompleteDictionary* getAutoCompleteDictionary(const std::wstring& name) const;
    /// The registered names in ascending order.
    std::vector<std::wstring> getAvailableDictionaries() const;

private:
    std::unique_ptr<wxUtils::AutoCompleteDictionary> m_default;
    std::unique_ptr<wxUtils::AutoCompleteDictionary> m_simple;
    std::unique_ptr<wxUtils::AutoCompleteDictionary> m_complete;
    std::map<std::wstring, wxUtils::AutoCompleteDictionary*> m_dictionaries;
};

} // namespace VEK
