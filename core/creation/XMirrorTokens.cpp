/*
 * Screens the two name tokens of a mirror command for path characters and logs each refusal under
 * that command's name.
 */
#include "core/creation/XMirrorTokens.h"

#include "core/application/XApplication.h"

namespace KQX {

bool AreMirrorTokensSafe(const std::wstring& command, const std::wstring& left, const std::wstring& right)
{
    bool safe = true;
    for (const std::wstring* token : {&left, &right}) {
        if (token->find_first_of(L"|.[]") == std::wstring::npos)
            continue;
        XApplication::Instance().LogError(
            L"%ls: the mirror name token \"%ls\" holds a path character (\"|\", \".\", \"[\" or \"]\"); nothing "
            L"was changed.",
            command.c_str(), token->c_str());
        // No early return here, so two bad tokens give two log entries.
        safe = false;
    }
    return safe;
}

} // namespace KQX
