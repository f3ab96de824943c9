#pragma once
/// \file
/// logsight::LogViewWindow: the docked "Log" panel. A tool bar of check
/// buttons shows or hides each of the five levels ("Show Information
/// Messages" ... "Show Standard Output Messages"), then "Clear", "Show
/// Message Types" and "Reload"; below it a list of the messages, the level
/// in the first column ("Info", "Warning", "ERROR", "Debug", "StdOut"; empty
/// on the later lines of one message) and the text in the second. Warning,
/// ERROR, Debug and StdOut rows take the text colours "Log Warning Text",
/// "Log Error Text", "Log Debug Text" and "Log Standard Output Text" of the
/// active colour scheme (ERROR in bold) and follow a scheme change.
///
/// The window keeps every message it was given; hiding a level only takes
/// its rows out of the list, and showing it again brings them back in
/// their order. "Reload" reads the framework's log file again (see
/// LogMessages.h); with logging off, or without a readable file, the window
/// stays as it is. GUI thread only.

#include "plugins/logsight/LogMessages.h"
#include "widgets/views/KQColumnItemAttr.h"
#include "widgets/windows/KQPanel.h"

#include <array>

namespace wxUtils {
class KQListControl;
class KQToolBar;
} // namespace wxUtils

namespace logsight {

class LogViewWindow : public wxUtils::KQPanel {
public:
    /// The tool ids: the five level buttons in level order, then the rest.
    enum ToolId : int {
        ShowInfoId = wxID_HIGHEST + 800,
        ShowWarningsId,
        ShowErrorsId,
        ShowDebugId,
        ShowStdOutId,
        ClearId,
        ShowTypesId,
        ReloadId,
    };

    LogViewWindow() = default;
    /// Builds the panel, its tool bar and list; false when the panel cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "LogViewWindow");

    /// Adds a logged text at `level`, one record per line; the rows of a
    /// shown level appear at once and the list scrolls to its end. The
    /// first error of the session (a broken start-up script) stays in view
    /// above the newer rows until the user clicks or scrolls the list, or
    /// clears it: later lines must not push it out before it was seen.
    void addMessage(int level, const wxString& text);
    /// Forgets every message.
    void clear();
    bool isLevelShown(int level) const { return (m_shown & levelBit(level)) != 0; }
    void setLevelShown(int level, bool shown);
    void showTypeColumn(bool shown);
    bool isTypeColumnShown() const;
    /// Reloads the window from the logger's file (see the file comment).
    void loadLogFile();

    /// Every stored message, in order.
    const LogMessages& getMessages() const { return m_messages; }
    /// The stored message held in view (see addMessage); -1 for none.
    int getHeldError() const { return m_heldError; }
    /// The user has looked: nothing is held from now on.
    void releaseHeldError();
    wxUtils::KQListControl& getList() const { return *m_list; }
    wxUtils::KQToolBar& getToolBar() const { return *m_tools; }

    void onActiveColourSchemeChanged() override;

private:
    void buildControls();
    /// The scheme's colours into the four row attributes.
    void applyColours();
    /// The list again from the stored messages of the shown levels.
    void refill();
    void appendRow(const LogMessage& message);
    void scrollToEnd();
    void setButtonsFromLevels();
    void onTool(wxCommandEvent& event);

    wxUtils::KQToolBar* m_tools = nullptr;
    wxUtils::KQListControl* m_list = nullptr;
    /// Row looks by level; Info rows have none.
    std::array<wxUtils::KQColumnItemAttr, LevelCount> m_rowLooks;
    unsigned m_shown = AllLevels;
    LogMessages m_messages;
    LogMessages m_filtered;
    int m_heldError = -1;     ///< index into m_messages
    bool m_holdErrors = true; ///< until the user first looks

    wxDECLARE_DYNAMIC_CLASS(LogViewWindow);
};

} // namespace logsight
