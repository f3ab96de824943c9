#pragma once
/// \file
/// wxUtils::KQMessageBox: the one way the program shows a message box.
///
/// Every message box of every library goes through one sink. The default
/// sink shows the library's own modal box (MessageBoxDialog.h) on a display and
/// otherwise writes the caption and text to standard error and answers as a
/// user who closed the box would (Cancel when the box has one, else No,
/// else OK). A program or a test installs its own sink (setMessageBoxSink,
/// ScopedMessageBoxSink) to route the boxes to its log or to answer them.
///
/// Styles and answers are wx's bits: centre 1, Yes 2, OK 4, No 8, Cancel 16,
/// warning icon 0x100, error icon 0x200, question icon 0x400, information
/// icon 0x800.

#include <wx/string.h>

class wxWindow;

namespace wxUtils {

/// What a message box was asked to show.
struct MessageBoxRequest {
    wxString text;
    wxString caption;
    /// The style after the icon rule of KQMessageBox.
    long style = 0;
    wxWindow* parent = nullptr;
    int x = -1;
    int y = -1;
    /// The flag of the box's "do not show again" check box, or null.
    bool* dontShowAgain = nullptr;
};

/// Receives every message box; answers the button pressed (2 Yes, 4 OK,
/// 8 No, 16 Cancel).
class MessageBoxSink {
public:
    MessageBoxSink() = default;
    MessageBoxSink(const MessageBoxSink&) = default;
    MessageBoxSink& operator=(const MessageBoxSink&) = default;
    virtual ~MessageBoxSink() = default;

    virtual int show(const MessageBoxRequest& request) = 0;
};

/// Shows a modal message box through the installed sink. When the style
/// holds no icon bit (0xF00), a question icon (0x400) is added when it has
/// Yes (2), else an information icon (0x800). Answers 4 for OK, 2 for Yes,
/// 8 for No and 16 for anything else (Cancel, or closing the box).
int KQMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr, int x = -1,
                 int y = -1, bool* dontShowAgain = nullptr);

/// Installs `sink` (not owned; null restores the default) and answers the
/// sink it replaces (null for the default).
MessageBoxSink* setMessageBoxSink(MessageBoxSink* sink);

/// Installs a sink for its lifetime and restores the previous one after.
class ScopedMessageBoxSink {
public:
    explicit ScopedMessageBoxSink(MessageBoxSink& sink) : m_previous(setMessageBoxSink(&sink)) {}
    ~ScopedMessageBoxSink() { setMessageBoxSink(m_previous); }
    ScopedMessageBoxSink(const ScopedMessageBoxSink&) = delete;
    ScopedMessageBoxSink& operator=(const ScopedMessageBoxSink&) = delete;

private:
    MessageBoxSink* m_previous;
};

} // namespace wxUtils
