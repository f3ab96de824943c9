#pragma once
/// \file
/// kalvora::ProgramMessageSink: where every message box of the program goes
/// (installed into wxUtils::KQMessageBox for the whole run). Each box's
/// caption and text are logged at Info as one line, "Message box
/// '<caption>': <text>" with line breaks shown as blanks (on standard error
/// before the log exists); then the box is shown modally, unless the run is
/// unattended, where the box is answered as a user closing it would
/// (Cancel when it has one, else No, else OK) and nothing waits.

#include "widgets/windows/KQMessageBox.h"

namespace kalvora {

class ProgramMessageSink : public wxUtils::MessageBoxSink {
public:
    explicit ProgramMessageSink(bool unattended) : m_unattended(unattended) {}

    int show(const wxUtils::MessageBoxRequest& request) override;
    bool unattended() const { return m_unattended; }

    /// The answer of a user closing a box of `style` (2 Yes, 4 OK, 8 No, 16 Cancel).
    static int closingAnswer(long style);

private:
    bool m_unattended;
};

} // namespace kalvora
