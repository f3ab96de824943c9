/*
 * Keeps an ordered list of macro and replacement pairs and rewrites texts in either direction.
 * Each pair is applied to the result of the pairs before it, so a replacement that contains a
 * later macro is itself expanded. Lookups share findMacro and its case setting, while the way back
 * to macros has a case setting of its own.
 */
#include "widgets/utils/KQMacroReplacement.h"

#include "widgets/utils/PathUtils.h"

#include <algorithm>

namespace wxUtils {

std::vector<std::unique_ptr<KQMacroReplacement>>::const_iterator
KQMacroReplacementTool::findMacro(const wxString& macro) const
{
    return std::find_if(m_pairs.begin(), m_pairs.end(), [&](const std::unique_ptr<KQMacroReplacement>& pair) {
        return m_macroCaseSensitive ? pair->getMacroString() == macro
                                    : pair->getMacroString().IsSameAs(macro, false);
    });
}

void KQMacroReplacementTool::addMacroReplacement(const wxString& macro, const wxString& replacement,
                                                 bool userCanDelete, bool userCanEdit)
{
    if (macro.empty())
        return;
    // Keeps one pair per macro. Adding a known macro again moves it to the end, which changes when
    // it is applied.
    removeMacroReplacement(macro);
    m_pairs.push_back(std::make_unique<KQMacroReplacement>(macro, replacement, userCanDelete, userCanEdit));
}

void KQMacroReplacementTool::removeMacroReplacement(const wxString& macro)
{
    const auto found = findMacro(macro);
    if (found != m_pairs.end())
        m_pairs.erase(found);
}

// The tool keeps ownership: the pointer ends with the pair, also when the macro is added again.
KQMacroReplacement* KQMacroReplacementTool::getMacroReplacement(const wxString& macro) const
{
    const auto found = findMacro(macro);
    return found == m_pairs.end() ? nullptr : found->get();
}

void KQMacroReplacementTool::changeMacrosToReplacements(wxString& text) const
{
    for (const auto& pair : m_pairs)
        searchAndReplaceString(text, pair->getMacroString(), pair->getReplacementString(), m_macroCaseSensitive);
}

void KQMacroReplacementTool::changeReplacementsToMacros(wxString& text) const
{
    for (const auto& pair : m_pairs)
        if (!pair->getReplacementString().empty())
            searchAndReplaceString(text, pair->getReplacementString(), pair->getMacroString(),
                                   m_replacementCaseSensitive);
}

} // namespace wxUtils
