#pragma once
/// \file
/// wxUtils::KeptDefaultLook: a window that asks the toolkit for its default
/// look (background and foreground colour, font) once and keeps it. wxGTK
/// reads a top-level window's look from its theme style, and a control's
/// from a widget it makes for the purpose, at every call; every paint of a
/// window without colours and a font of its own asks three times (the
/// paint's device context takes them), so a docking frame asked at each of
/// its paints. The look is asked afresh after the system's colours or the
/// window's resolution change.

#include <wx/event.h>
#include <wx/window.h>

#include <utility>

namespace wxUtils {

template <typename Window>
class KeptDefaultLook : public Window {
public:
    template <typename... Arguments>
    explicit KeptDefaultLook(Arguments&&... arguments) : Window(std::forward<Arguments>(arguments)...)
    {
        this->Bind(wxEVT_SYS_COLOUR_CHANGED, &KeptDefaultLook::onLookChanged, this);
        this->Bind(wxEVT_DPI_CHANGED, &KeptDefaultLook::onLookChanged, this);
    }

    wxVisualAttributes GetDefaultAttributes() const override
    {
        if (!m_kept) {
            m_look = Window::GetDefaultAttributes();
            m_kept = true;
        }
        return m_look;
    }

private:
    void onLookChanged(wxEvent& event)
    {
        m_kept = false;
        event.Skip(); // the window's own handling (children are told too)
    }

    mutable wxVisualAttributes m_look;
    mutable bool m_kept = false;
};

} // namespace wxUtils
