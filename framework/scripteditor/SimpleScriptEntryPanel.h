#pragma once
/// \file
/// VEK::SimpleScriptEntryPanel: a one-line Lua command field. The user types
/// a line and presses Return (or the optional "Run" button); the line runs
/// in the framework's shared Lua state, through the script manager under the
/// chunk name "SimpleScriptEntryPanel" unless the owner gives a runner of its
/// own (a program's frame runs it as one undo step). Up and Down walk through the lines
/// run before; the history is kept in a text file (one entry per line,
/// UTF-8) from one run of the program to the next.
///
/// History rules: a line equal to the newest entry is not stored again;
/// the file keeps only the newest entries up to the limit; empty lines of
/// the file are dropped when it is read; a file that cannot be read gives
/// an empty history and one that cannot be written is skipped silently.
/// The file is written after every run and when the panel is destroyed.
///
/// While the control's completion list is open every key (Return, Up,
/// Down included) goes to the list, so Return picks a completion and does
/// not run the line.
///
/// The control's one line is kept inside the control's height, however low
/// the field that holds it (the status bar's is about as tall as the text):
/// a line taller than the control would leave no whole line to show, and
/// the control would scroll the text out of sight.
///
/// Once a line has run, the keyboard goes back to the window that had it
/// before the entry took it (or, when that one is gone or hidden, to the
/// window the fallback names), so that the program's keys (Space for
/// playback among them) work again; a completion list or tip still open
/// closes.

#include "widgets/windows/KQPanel.h"

#include <wx/string.h>
#include <wx/weakref.h>

#include <functional>
#include <vector>

class wxCommandEvent;

namespace wxUtils {
class KQScriptControl;
}

namespace VEK {

class SimpleScriptEntryPanel : public wxUtils::KQPanel {
public:
    /// The limit used when none was given (the panel made with the button
    /// flag alone and given a file name later).
    static constexpr int DefaultHistoryLimit = 200;

    /// No history file, an empty history at position 0.
    explicit SimpleScriptEntryPanel(bool showButton = false);
    /// Keeps `historyFile` (null: none) and `historyLimit`; reads the
    /// file's non-empty lines, oldest first, when it exists and opens. The
    /// position is then after the newest entry.
    SimpleScriptEntryPanel(const wchar_t* historyFile, int historyLimit, bool showButton);
    /// Writes the history file.
    ~SimpleScriptEntryPanel() override;
    SimpleScriptEntryPanel(const SimpleScriptEntryPanel&) = delete;
    SimpleScriptEntryPanel& operator=(const SimpleScriptEntryPanel&) = delete;

    /// Builds the window: the one-line script control in an edged panel
    /// and, with the button flag, a "Run" button. False when the panel
    /// window cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "SimpleScriptEntryPanel");

    /// Where the keyboard goes after a line ran when the window that had it
    /// before is gone or hidden; null (or no fallback) keeps it in the entry.
    void setFocusFallback(std::function<wxWindow*()> fallback) { m_focusFallback = std::move(fallback); }

    /// Runs a line's text in the shared Lua state; its errors go to the
    /// state's _ALERT, as the script manager's runs' do.
    using LineRunner = std::function<void(const wxString& line)>;
    /// The runner of the lines from now on; an empty one puts back the
    /// script manager's run.
    void setLineRunner(LineRunner runner) { m_lineRunner = std::move(runner); }

    /// Sets the history file (null: none); the history itself stays.
    void setHistoryFilename(const wchar_t* name);
    const wxString& getHistoryFilename() const { return m_historyFile; }
    /// The one-line script control; null before Create.
    wxUtils::KQScriptControl* getScriptControl() const;

    /// The lines run, oldest first, without immediate repeats.
    const std::vector<wxString>& getHistory() const { return m_history; }
    /// The entry Up and Down show; the history's size means a new line.
    int getHistoryPosition() const { return m_position; }

    /// Runs the control's text (nothing for an empty line): stores it in
    /// the history, empties the control, writes the history file, then runs
    /// the text in the shared Lua state. Errors are the script manager's
    /// to log; the last one the run logged also shows in the status bar.
    void onRunButton(wxCommandEvent& event);
    /// Shows the older (true) or newer (false) entry; past the newest the
    /// line is empty.
    void onUpDownButton(bool older);
    /// Writes the newest entries (at most the limit), oldest first, one a
    /// line, replacing the file; nothing without a file name.
    void saveHistory();

    /// Styles the control as a script editor of the colour scheme, in the
    /// standard font's face at 8 points without bold keywords.
    void updateColours();
    void onActiveColourSchemeChanged() override;

private:
    void readHistory();
    /// Shows the logger's last error in the frame's status bar when the
    /// error count has grown past `errorsBefore`; else clears an error the
    /// bar still shows (StatusBarError.h).
    void showNewError(unsigned long errorsBefore);
    /// Gives the keyboard back (see the file comment).
    void giveFocusBack();
    /// Trims the line's height to the control's (see the file comment).
    void fitLineToHeight();

    std::vector<wxString> m_history;
    int m_position = 0;
    wxUtils::KQScriptControl* m_control = nullptr; ///< a child window
    bool m_showButton;
    wxString m_historyFile;
    int m_historyLimit = DefaultHistoryLimit;
    /// The window outside the entry that had the keyboard before it.
    wxWeakRef<wxWindow> m_focusBefore;
    std::function<wxWindow*()> m_focusFallback;
    LineRunner m_lineRunner;

    wxDECLARE_CLASS(SimpleScriptEntryPanel);
};

} // namespace VEK
