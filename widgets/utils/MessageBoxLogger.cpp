/*
 * Shows log messages in a modal box and hands them to a chained logger. log passes its text to
 * logString, which copies it for doLog, where the level mask decides between the box and plain
 * chaining.
 */
#include "widgets/utils/MessageBoxLogger.h"

#include "platform/kqutils/StringUtils.h"
#include "widgets/windows/KQMessageBox.h"

#include <cwctype>

namespace wxUtils {

MessageBoxLogger::MessageBoxLogger(KQutils::BasicLogger* chained, unsigned int levelMask, long style,
                                   wxWindow* parent, int x, int y)
    : m_chained(chained), m_style(style), m_parent(parent), m_x(x), m_y(y), m_levelMask(levelMask)
{
}

void MessageBoxLogger::log(Level level, const wchar_t* text) { logString(level, text ? text : L""); }

void MessageBoxLogger::logString(Level level, const std::wstring& text)
{
    // doLog cuts the caption out of the string it is given, so the caller's text must be copied
    // first.
    std::wstring copy = text;
    doLog(level, copy);
}

void MessageBoxLogger::doLog(Level level, std::wstring& text)
{
    // Level n tests bit 1 << n, so level 2 needs 4 in the mask.
    if (!(m_levelMask & (1u << level))) {
        if (m_chained)
            m_chained->log(level, text);
        return;
    }
    std::wstring caption;
    makeCaptionAndMessage(caption, text);
    // Chained before the modal box opens, so the record does not wait for the user.
    if (m_chained)
        m_chained->log(level, text);
    KQMessageBox(text, caption, m_style, m_parent, m_x, m_y);
}

void MessageBoxLogger::makeCaptionAndMessage(std::wstring& caption, std::wstring& text)
{
    caption = L"Message";
    const size_t colon = text.find(L':');
    // "Disk : full" splits; "Disk: full" has no blank before the colon and stays whole.
    if (colon == std::wstring::npos || colon == 0 || !std::iswspace(static_cast<wint_t>(text[colon - 1])))
        return;
    caption = text.substr(0, colon);
    text.erase(0, colon + 1);
    KQutils::trimLeadingWhitespace(text);
}

} // namespace wxUtils
