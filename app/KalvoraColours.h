#pragma once
/// \file
/// kalvora::KalvoraColours: the program's colour-scheme observer. It adds
/// the editor controls' display items (attribute list, curve view,
/// timeline) to the colour manager when it is made, and again every time
/// the manager rebuilds its defaults (Reset All in the colour editor, a
/// scheme file read again), so those panes never fall back to built-in
/// colours. The program keeps one for its whole run; it must go before the
/// colour manager.

#include "framework/colours/ColourObserver.h"

namespace kalvora {

class KalvoraColours : public VEK::ColourObserver {
public:
    /// Adds the items in one frozen batch (no undo step) and joins the
    /// colour manager's observers; nothing without a colour manager.
    KalvoraColours();
    ~KalvoraColours() override;
    KalvoraColours(const KalvoraColours&) = delete;
    KalvoraColours& operator=(const KalvoraColours&) = delete;

    void onRebuildColourDefaults() override;
};

} // namespace kalvora
