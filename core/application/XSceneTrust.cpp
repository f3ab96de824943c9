/*
 * Keeps an in-memory set of trusted scene keys for the whole process and asks with a Yes/No box
 * when a key is not in it. The caller builds the key once and uses that same string for the query
 * and the question. Only a Yes adds to the set, so refusing leaves no trace here.
 */
#include "core/application/XSceneTrust.h"

#include "core/application/XApplication.h"
#include "widgets/windows/KQMessageBox.h"

#include <wx/defs.h>

#include <functional>
#include <set>

namespace KQX {

namespace {

std::set<std::wstring>& trustedKeys()
{
    static std::set<std::wstring> keys;
    return keys;
}

} // namespace

std::wstring XSceneTrust::Key(const std::wstring& scenePath, const std::wstring& scripts)
{
    // The line break keeps the path apart from the decimal hash digits that follow it.
    return scenePath + L'\n' + std::to_wstring(std::hash<std::wstring>{}(scripts));
}

bool XSceneTrust::IsTrusted(const std::wstring& key) { return trustedKeys().count(key) != 0; }

bool XSceneTrust::Ask(const std::wstring& key, const std::wstring& scenePath)
{
    if (IsTrusted(key))
        return true;
    std::wstring shown = Describe(scenePath);
    if (XApplication* application = XApplication::Existing())
        application->Log(KQutils::BasicLogger::Info, shown + L" asks to be trusted.");
    // Both texts Describe returns begin with "the", so index 0 exists and becomes a capital.
    shown[0] = L'T';
    const int answer = wxUtils::KQMessageBox(
        shown + L" has scripts that want to reach this computer beyond the scene (files, programs, Python).\n"
                L"Such scripts can do anything you can do. Trust this scene and let them?",
        L"Kalvora", wxYES_NO | wxICON_WARNING);
    if (answer != wxYES)
        return false;
    trustedKeys().insert(key);
    return true;
}

void XSceneTrust::Forget() { trustedKeys().clear(); }

std::wstring XSceneTrust::Describe(const std::wstring& scenePath)
{
    return scenePath.empty() ? std::wstring(L"the unsaved scene") : L"the scene '" + scenePath + L"'";
}

} // namespace KQX
