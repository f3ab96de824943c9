#pragma once
/// \file
/// wxUtils::KQMacroReplacementTool: a list of macros, each a short string
/// standing for a longer text (a folder, say), and the rewriting of a text
/// in either direction: macros into their texts, or texts back into their
/// macros. Pairs apply in the order they were added, so a text that holds a
/// later pair's macro is rewritten again by that pair.
///
/// A pair with an empty replacement is skipped when texts are turned back
/// into macros: searching for the empty text would never end.

#include <wx/string.h>

#include <memory>
#include <vector>

namespace wxUtils {

/// One macro and its text, with what a user interface lets the user do to it.
class KQMacroReplacement {
public:
    KQMacroReplacement(const wxString& macro, const wxString& replacement, bool userCanDelete, bool userCanEdit)
        : m_macro(macro), m_replacement(replacement), m_userCanDelete(userCanDelete), m_userCanEdit(userCanEdit)
    {
    }
    KQMacroReplacement(const KQMacroReplacement&) = default;
    KQMacroReplacement& operator=(const KQMacroReplacement&) = default;

    const wxString& getMacroString() const { return m_macro; }
    const wxString& getReplacementString() const { return m_replacement; }
    void setReplacementString(const wxString& replacement) { m_replacement = replacement; }
    bool userCanDelete() const { return m_userCanDelete; }
    bool userCanEdit() const { return m_userCanEdit; }

private:
    wxString m_macro;
    wxString m_replacement;
    bool m_userCanDelete;
    bool m_userCanEdit;
};

class KQMacroReplacementTool {
public:
    /// Whether macros, and replacement texts, are matched with regard to case.
    explicit KQMacroReplacementTool(bool macroCaseSensitive = false, bool replacementCaseSensitive = false)
        : m_macroCaseSensitive(macroCaseSensitive), m_replacementCaseSensitive(replacementCaseSensitive)
    {
    }
    KQMacroReplacementTool(const KQMacroReplacementTool&) = delete;
    KQMacroReplacementTool& operator=(const KQMacroReplacementTool&) = delete;

    /// Appends a pair; an empty macro is ignored, and a pair with the same
    /// macro (under the macro case rule) is removed first.
    void addMacroReplacement(const wxString& macro, const wxString& replacement, bool userCanDelete,
                             bool userCanEdit);
    /// Removes the first pair with this macro; nothing when there is none.
    void removeMacroReplacement(const wxString& macro);
    void clearMacroReplacements() { m_pairs.clear(); }
    /// The pair with this macro, owned by the tool, or null.
    KQMacroReplacement* getMacroReplacement(const wxString& macro) const;
    /// The pairs in list order.
    std::size_t getMacroReplacementCount() const { return m_pairs.size(); }
    const KQMacroReplacement& getMacroReplacementAt(std::size_t index) const { return *m_pairs.at(index); }

    /// Every occurrence of each pair's macro becomes its text, pair by pair.
    void changeMacrosToReplacements(wxString& text) const;
    /// Every occurrence of each pair's text becomes its macro, pair by pair;
    /// pairs with an empty text are skipped.
    void changeReplacementsToMacros(wxString& text) const;

private:
    std::vector<std::unique_ptr<KQMacroReplacement>>::const_iterator findMacro(const wxString& macro) const;

    std::vector<std::unique_ptr<KQMacroReplacement>> m_pairs;
    bool m_macroCaseSensitive;
    bool m_replacementCaseSensitive;
};

} // namespace wxUtils
