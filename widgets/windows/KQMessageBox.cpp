// The message-box sink and its default: a wx dialog on a display, standard
// error without one.

#include "widgets/windows/KQMessageBox.h"

#include <wx/app.h>
#include <wx/richmsgdlg.h>

#include <cstdio>

namespace wxUtils {

namespace {

constexpr long IconBits = 0xF00;

/// The answer a user gives by closing the box: Cancel, else No, else OK.
int closingAnswer(long style)
{
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxNO)
        return wxNO;
    return wxOK;
}

class DefaultMessageBoxSink : public MessageBoxSink {
public:
    int show(const MessageBoxRequest& request) override
    {
        if (!wxTheApp || !wxTheApp->IsGUI()) {
            std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(request.caption.utf8_str()),
                         static_cast<const char*>(request.text.utf8_str()));
            return closingAnswer(request.style);
        }
        wxRichMessageDialog dialog(request.parent, request.text, request.caption, request.style);
        if (request.x != -1 || request.y != -1)
            dialog.Move(request.x, request.y);
        if (request.dontShowAgain)
            dialog.ShowCheckBox("Do not show this message again", *request.dontShowAgain);
        const int answer = dialog.ShowModal();
        if (request.dontShowAgain)
            *request.dontShowAgain = dialog.IsCheckBoxChecked();
        switch (answer) {
        case wxID_OK:
            return wxOK;
        case wxID_YES:
            return wxYES;
        case wxID_NO:
            return wxNO;
        default:
            return wxCANCEL;
        }
    }
};

DefaultMessageBoxSink defaultSink;
MessageBoxSink* installedSink = nullptr;

} // namespace

int KQMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent, int x, int y,
                 bool* dontShowAgain)
{
    if (!(style & IconBits))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    MessageBoxSink& sink = installedSink ? *installedSink : defaultSink;
    const int answer = sink.show(MessageBoxRequest{text, caption, style, parent, x, y, dontShowAgain});
    return (answer == wxOK || answer == wxYES || answer == wxNO) ? answer : wxCANCEL;
}

MessageBoxSink* setMessageBoxSink(MessageBoxSink* sink)
{
    MessageBoxSink* previous = installedSink;
    installedSink = sink;
    return previous;
}

} // namespace wxUtils
