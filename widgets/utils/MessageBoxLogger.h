#pragma once
/// \file
/// wxUtils::MessageBoxLogger: a logger that shows the messages of chosen
/// levels in a modal message box and passes every message on to a chained
/// logger. A text "Some words : sentence" (a blank just before the first
/// ":") shows "Some words " as the caption and "sentence" as the message;
/// any other text shows under the caption "Message". GUI thread only.

#include "platform/kqutils/BasicLogger.h"

#include <string>

class wxWindow;

namespace wxUtils {

class MessageBoxLogger : public KQutils::BasicLogger {
public:
    static constexpr unsigned int INFO = 1;
    static constexpr unsigned int WARN = 2;
    static constexpr unsigned int ERR = 4;
    static constexpr unsigned int DEBUG = 8;
    static constexpr unsigned int STDOUT = 16;
    static constexpr unsigned int ALWAYS = 31;

    /// `chained` is not owned; style 5 is an OK button, centred.
    explicit MessageBoxLogger(KQutils::BasicLogger* chained = nullptr, unsigned int levelMask = ALWAYS,
                              long style = 5, wxWindow* parent = nullptr, int x = -1, int y = -1);

    using BasicLogger::log;
    void log(Level level, const wchar_t* text) override;

protected:
    void logString(Level level, const std::wstring& text) override;
    /// Shows the box when the level is in the mask (the chained logger gets
    /// the message without its caption part), else only chains the text.
    void doLog(Level level, std::wstring& text);
    /// Splits "caption : message"; otherwise the caption is "Message".
    static void makeCaptionAndMessage(std::wstring& caption, std::wstring& text);

private:
    KQutils::BasicLogger* m_chained;
    long m_style;
    wxWindow* m_parent;
    int m_x, m_y;
    unsigned int m_levelMask;
};

} // namespace wxUtils
