/*
 * Uses the status bar's client object both to store the text an error replaced and as the sign
 * that an error is showing.
 */
#include "framework/windows/StatusBarError.h"

#include <wx/clntdata.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

namespace VEK {

namespace {

/// What the first field held before the error, kept on the status bar.
class TextBeforeError : public wxClientData {
public:
    explicit TextBeforeError(const wxString& text) : m_text(text) {}
    const wxString& text() const { return m_text; }

private:
    wxString m_text;
};

TextBeforeError* keptText(const wxStatusBar& bar) { return dynamic_cast<TextBeforeError*>(bar.GetClientObject()); }

} // namespace

void showStatusError(wxFrame& frame, const wxString& error)
{
    wxStatusBar* bar = frame.GetStatusBar();
    if (!bar)
        return;
    // Only the first error saves the text: with "Ready" in the field, errors A and then B still
    // bring back "Ready".
    if (!keptText(*bar))
        bar->SetClientObject(new TextBeforeError(bar->GetStatusText(0)));
    bar->SetStatusText(error, 0);
}

void clearStatusError(wxFrame& frame)
{
    wxStatusBar* bar = frame.GetStatusBar();
    if (!bar)
        return;
    if (const TextBeforeError* kept = keptText(*bar)) {
        // Must come before the next line, which frees the object that kept points to.
        bar->SetStatusText(kept->text(), 0);
        bar->SetClientObject(nullptr); // deletes the kept text
    }
}

bool isStatusErrorShown(const wxFrame& frame)
{
    const wxStatusBar* bar = frame.GetStatusBar();
    return bar && keptText(*bar);
}

} // namespace VEK
