// The message-box sink and its default: the library's own box on a
// display, standard error without one.

#include "widgets/windows/KQMessageBox.h"

#include "widgets/windows/MessageBoxDialog.h"

#include <wx/app.h>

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
        return showMessageBoxDialog(request);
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
