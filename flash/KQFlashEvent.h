#pragma once
/// \file
/// wxUtils::KQFlashEvent: a call from a Flash movie to the program, carried
/// as a notify event of the type wxUTILS_EVT_FLASH_EVENT with its typed
/// arguments in order. Only the Flash control adds arguments.

#include "flash/SwfArgument.h"

#include <wx/event.h>

#include <vector>

namespace wxUtils {

class KQFlashControl;

class WXEXPORT KQFlashEvent : public wxNotifyEvent {
public:
    using Arguments = std::vector<swf::Argument>;

    /// An event of `type` from the window `id`, with room for `reserve` arguments.
    explicit KQFlashEvent(wxEventType type = wxEVT_NULL, int id = 0, int reserve = 0);
    KQFlashEvent(const KQFlashEvent& other) = default;

    wxEvent* Clone() const override { return new KQFlashEvent(*this); }

    int getNumArgs() const { return static_cast<int>(m_arguments.size()); }
    const swf::Argument& getArgument(int index) const { return m_arguments.at(static_cast<size_t>(index)); }
    Arguments::const_iterator begin() const { return m_arguments.begin(); }
    Arguments::const_iterator end() const { return m_arguments.end(); }

private:
    friend class KQFlashControl;
    void addArgument(const swf::Argument& argument) { m_arguments.push_back(argument); }

    Arguments m_arguments;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(KQFlashEvent);
};

} // namespace wxUtils

wxDECLARE_EXPORTED_EVENT(WXEXPORT, wxUTILS_EVT_FLASH_EVENT, wxUtils::KQFlashEvent);
