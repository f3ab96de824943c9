/*
 * Fills the built-in Lua dictionaries and keeps a map from names to dictionary pointers. The
 * constructor loads the simple and the complete list and merges them step by step into the default
 * dictionary, which later also takes the functions registered by the application. Lookups go
 * through the map and fall back to the default one. The map owns nothing, so a dictionary from
 * outside must be unregistered before its maker deletes it.
 */
#include "framework/autocomplete/AutoCompleteManager.h"

#include "framework/autocomplete/LuaApiDescriptions.h"

namespace VEK {

namespace {

// The three dictionaries share one set of characters and separators, so entries merged from one
// into another follow the same rules.
std::unique_ptr<wxUtils::AutoCompleteDictionary> makeDictionary()
{
    return std::make_unique<wxUtils::AutoCompleteDictionary>(
        L"abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        L"abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.:[]*", L'(', L')', L"nil", L".:", L'*');
}

} // namespace

// The order matters: complete must have taken in simple before it is merged into default. Default
// is registered while still empty, which works because the map holds a pointer and sees later
// entries.
AutoCompleteManager::AutoCompleteManager()
    : m_default(makeDictionary()), m_simple(makeDictionary()), m_complete(makeDictionary())
{
    registerAutoCompleteDictionary(L"DefaultAutoCompleteAPI", m_default.get());
    m_simple->load(SimpleLua5ApiLines());
    m_complete->load(CompleteLua5ApiLines());
    m_complete->Merge(*m_simple);
    registerAutoCompleteDictionary(L"SimpleLua5API", m_simple.get());
    registerAutoCompleteDictionary(L"CompleteLua5API", m_complete.get());
    m_default->Merge(*m_complete);
}

AutoCompleteManager::~AutoCompleteManager()
{
    unregisterAutoCompleteDictionary(m_default.get());
    unregisterAutoCompleteDictionary(m_simple.get());
    unregisterAutoCompleteDictionary(m_complete.get());
}

void AutoCompleteManager::registerAppFunctionToDefaultDictionary(const wchar_t* name, const wchar_t* parameters,
                                                                 const wchar_t* returnType, const wchar_t* comment)
{
    // Null becomes an empty string, since a std::wstring must not be built from a null pointer.
    auto text = [](const wchar_t* value) { return std::wstring(value ? value : L""); };
    m_default->AddEntry(L"app." + text(name), text(returnType), text(parameters), text(comment), -1, false);
    // AddEntry is followed by a sort on each call, so the dictionary is in order again after every
    // registration.
    m_default->sort();
}

void AutoCompleteManager::registerAutoCompleteDictionary(const std::wstring& name,
                                                         wxUtils::AutoCompleteDictionary* dictionary)
{
    // emplace leaves an existing entry alone, so the first dictionary under a name wins.
    m_dictionaries.emplace(name, dictionary);
}

void AutoCompleteManager::unregisterAutoCompleteDictionary(wxUtils::AutoCompleteDictionary* dictionary)
{
    // Searches by pointer, as the caller passes no name. The loop must end after erase, which
    // invalidates the iterator; a second name for the same dictionary stays registered.
    for (auto it = m_dictionaries.begin(); it != m_dictionaries.end(); ++it)
        if (it->second == dictionary) {
            m_dictionaries.erase(it);
            return;
        }
}

wxUtils::AutoCompleteDictionary* AutoCompleteManager::getAutoCompleteDictionary(const std::wstring& name) const
{
    const auto it = m_dictionaries.find(name);
    return it != m_dictionaries.end() ? it->second : m_default.get();
}

std::vector<std::wstring> AutoCompleteManager::getAvailableDictionaries() const
{
    std::vector<std::wstring> names;
    for (const auto& [name, dictionary] : m_dictionaries)
        names.push_back(name);
    return names;
}

} // namespace VEK
