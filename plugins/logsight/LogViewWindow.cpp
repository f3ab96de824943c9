/*
 * Shows log messages as rows of a list, under a toolbar that chooses which levels are visible. The
 * full record is kept in m_messages whatever is shown, and the rows are derived from it: new
 * messages add rows at the end, while a change of levels or a reload rebuilds them all. The rows
 * must stay the shown messages in order, because scrolling back to a held error works out its row
 * by counting. That error stays in view as more messages arrive, until the user clicks or turns
 * the wheel in the list.
 */
#include "plugins/logsight/LogViewWindow.h"

#include "widgets/views/KQScrollPanel.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "framework/log/Logger.h"
#include "framework/windows/BuiltinIcons.h"
#include "plugins/logsight/LogsightImages.h"
#include "widgets/GUIServices.h"
#include "widgets/list/KQListControl.h"
#include "widgets/shell/KQToolBar.h"
#include "widgets/utils/PathUtils.h"

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/sizer.h>

namespace logsight {

wxIMPLEMENT_DYNAMIC_CLASS(LogViewWindow, wxUtils::KQPanel);

namespace {

struct LevelLook {
    const char* const* image;
    const char* toolTip;
    const char* typeText;
};
// Indexed by level, so the rows must follow the order of LogLevel.
constexpr LevelLook kLevels[LevelCount] = {
    {images::Info_xpm, "Show Information Messages", "Info"},
    {images::Warning_xpm, "Show Warning Messages", "Warning"},
    {images::Error_xpm, "Show Error Messages", "ERROR"},
    {images::Debug_xpm, "Show Debug Messages", "Debug"},
    {images::StdOut_xpm, "Show Standard Output Messages", "StdOut"},
};

constexpr long kListStyle = 8192; // several rows may be selected at once

wxBitmap toolBitmap(const char* const* xpm) { return wxBitmap(xpm); }

} // namespace

bool LogViewWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, static_cast<unsigned long>(style), name))
        return false;
    m_rowLooks[LevelError].setIsBold(true);
    // The controls must exist before the next two calls, which use the toolbar and the list.
    buildControls();
    setButtonsFromLevels();
    refill();
    // One handler serves the whole id range, so a new tool's id must lie between ShowInfoId and
    // ReloadId to reach it.
    Bind(wxEVT_MENU, &LogViewWindow::onTool, this, ShowInfoId, ReloadId);
    return true;
}

void LogViewWindow::buildControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tools = new wxUtils::KQToolBar(this, wxID_ANY);
    for (int level = 0; level < LevelCount; ++level)
        m_tools->addCheckButton(ShowInfoId + level, toolBitmap(kLevels[level].image), kLevels[level].toolTip);
    m_tools->addSeparator();
    m_tools->addButton(ClearId, toolBitmap(images::Clear_xpm), "Clear");
    m_tools->addCheckButton(ShowTypesId, toolBitmap(images::Types_xpm), "Show Message Types");
    m_tools->addSeparator();
    m_tools->addButton(ReloadId, toolBitmap(VEK::Icons::Reload_xpm), "Reload");
    m_tools->Realize();
    sizer->Add(m_tools, 0, wxEXPAND);

    m_list = new wxUtils::KQListControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kListStyle);
    m_list->addColumn(0, "Type");
    m_list->addColumn(1, "Message");
    m_list->setColumnAutosize(1, true);
    m_list->showColumnHeader(false);
    // Without GUI services the list keeps its default fonts.
    if (wxUtils::GUIServices* gui = wxUtils::GUIServices::getInstance()) {
        m_list->setListFont(gui->getSmallFont());
        m_list->setListBoldFont(gui->getSmallFontBold());
    }
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    // A click or a turn of the wheel in the list: the user is reading it.
    for (wxWindow* reader : std::initializer_list<wxWindow*>{m_list, m_list->getScrollablePanel()}) {
        if (!reader)
            continue;
        // Skip passes the event on, so the list can still select and scroll as usual.
        reader->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            releaseHeldError();
            event.Skip();
        });
        reader->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            releaseHeldError();
            event.Skip();
        });
    }
    m_tools->setChecked(ShowTypesId, true);
}

void LogViewWindow::applyColours()
{
    const VEK::ColourManager* colours = VEK::gVEK.colourManager;
    if (!colours)
        return;
    // Info has no colour item. Its entry is null, so the loop below must start at LevelWarn.
    const wxString* items[LevelCount] = {nullptr, &VEK::HIGHLIGHT_WARNING_TEXT, &VEK::HIGHLIGHT_ERROR_TEXT,
                                         &VEK::HIGHLIGHT_DEBUG_TEXT, &VEK::HIGHLIGHT_STANDARD_OUT_TEXT};
    for (int level = LevelWarn; level < LevelCount; ++level)
        m_rowLooks[level].setTextColour(colours->getActiveDisplayItemColour(VEK::APPLICATION_GROUP, *items[level]));
}

void LogViewWindow::addMessage(int level, const wxString& text)
{
    KQutils::Vector<wxString> lines;
    wxUtils::BreakMultiLineStringIntoList(text, lines);
    // Taken before the lines are appended, so the index is that of the error's first line. An
    // error already held is not replaced by a later one.
    if (level == LevelError && m_holdErrors && m_heldError < 0)
        m_heldError = static_cast<int>(m_messages.size());
    bool first = true;
    for (const wxString& line : lines) {
        // Stored even when the level is hidden, so that switching the level on later can show it.
        // Lines after the first are marked as continuations.
        m_messages.push_back({level, shownLogLine(line), !first});
        first = false;
        if (isLevelShown(level))
            appendRow(m_messages.back());
    }
    scrollToEnd();
}

void LogViewWindow::appendRow(const LogMessage& message)
{
    wxUtils::KQListItem_* item = m_list->appendItem(wxString());
    if (!item)
        return;
    if (message.level >= 0 && message.level < LevelCount) {
        // A continuation leaves the type cell blank, so a message of several lines shows its type
        // once.
        if (!message.continuation)
            m_list->setItemText(item, 0, kLevels[message.level].typeText);
        if (message.level != LevelInfo)
            m_list->setItemAttributes(item, &m_rowLooks[message.level]);
    }
    m_list->setItemText(item, 1, message.text);
}

void LogViewWindow::scrollToEnd()
{
    // The end is shown first and the held error second, so the error wins if both do not fit.
    if (wxUtils::KQListItem_* last = m_list->getLastItem())
        m_list->ensureVisible(last);
    if (m_heldError < 0 || !isLevelShown(LevelError))
        return;
    // The held error's row: the rows are the shown messages in order.
    int row = 0;
    // Counts the shown messages before the held one. With Info hidden and the messages Info, Warn,
    // Info, Error, the held index is 3 but its row is 1. The bound on the size guards against an
    // index beyond the messages.
    for (int i = 0; i < m_heldError && i < static_cast<int>(m_messages.size()); ++i)
        row += isLevelShown(m_messages[i].level) ? 1 : 0;
    if (wxUtils::KQListItem_* held = m_list->getItemByIndex(row))
        m_list->ensureVisible(held);
}

// Clearing the index ends the present hold, and clearing the flag stops addMessage from starting
// another. clear() resets just the index, so while the flag is set a later error can still be
// held.
void LogViewWindow::releaseHeldError()
{
    m_heldError = -1;
    m_holdErrors = false;
}

void LogViewWindow::clear()
{
    applyColours();
    m_messages.clear();
    m_filtered.clear();
    m_heldError = -1;
    m_list->deleteAllItems();
}

void LogViewWindow::refill()
{
    applyColours();
    m_list->deleteAllItems();
    m_filtered.clear();
    // With every level off the list simply stays empty.
    if (m_shown == 0)
        return;
    // The filtered copy is made only when some level is hidden; otherwise the rows come straight
    // from m_messages.
    if (m_shown != AllLevels)
        m_filtered = filterMessages(m_messages, m_shown);
    const LogMessages& view = m_shown == AllLevels ? m_messages : m_filtered;
    for (const LogMessage& message : view)
        appendRow(message);
    scrollToEnd();
}

void LogViewWindow::setLevelShown(int level, bool shown)
{
    // A level outside 0 to 4 has no bit and is ignored.
    if (!levelBit(level))
        return;
    // Hiding Debug, bit 8, turns 31 into 23; showing it again restores 31.
    m_shown = shown ? (m_shown | levelBit(level)) : (m_shown & ~levelBit(level));
    setButtonsFromLevels();
    refill();
}

void LogViewWindow::setButtonsFromLevels()
{
    for (int level = 0; level < LevelCount; ++level)
        m_tools->setChecked(ShowInfoId + level, isLevelShown(level));
}

void LogViewWindow::showTypeColumn(bool shown)
{
    m_list->showColumn(0, shown);
    m_tools->setChecked(ShowTypesId, shown);
}

bool LogViewWindow::isTypeColumnShown() const { return m_list->isColumnShown(0); }

void LogViewWindow::loadLogFile()
{
    const VEK::Logger* logger = VEK::gVEK.logger;
    if (!logger || logger->getLoggingOptions() == 0)
        return;
    const wxString path(logger->getFilename());
    if (path.empty() || !wxFileName::FileExists(path))
        return;
    // Read into a local list first, so a file that cannot be opened leaves the view as it was.
    LogMessages read;
    if (!readLogFile(path, read))
        return;
    // Must come before the move, as it empties m_messages. It also drops the held error, whose
    // index belonged to the old messages.
    clear();
    m_messages = std::move(read);
    refill();
}

void LogViewWindow::onActiveColourSchemeChanged()
{
    KQPanel::onActiveColourSchemeChanged();
    // Updates the looks and repaints without rebuilding the rows, so the messages and filter are
    // untouched.
    applyColours();
    Refresh();
}

void LogViewWindow::onTool(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id >= ShowInfoId && id < ShowInfoId + LevelCount) {
        // The level buttons have consecutive ids in level order, so the offset from the first is
        // the level.
        const int level = id - ShowInfoId;
        setLevelShown(level, !isLevelShown(level));
    } else if (id == ClearId) {
        clear();
    } else if (id == ShowTypesId) {
        // The new state is the opposite of the column's own, and showTypeColumn then sets the
        // button to match.
        showTypeColumn(!isTypeColumnShown());
    } else if (id == ReloadId) {
        loadLogFile();
    }
}

} // namespace logsight
