// kalvora::KalvoraColours: the editor controls' display items for the whole run.
#include "app/KalvoraColours.h"

#include "editorcontrols/EditorColours.h"
#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"

namespace kalvora {

KalvoraColours::KalvoraColours()
{
    VEK::ColourManager* colours = VEK::gVEK.colourManager;
    if (!colours)
        return;
    // The additions run between freeze and thaw, so the manager takes them as one batch.
    colours->freeze();
    // Called directly because this object is not an observer yet; during construction the call
    // reaches this class's own version.
    onRebuildColourDefaults();
    colours->thaw();
    colours->clearUndoHistory();
    colours->observers.add(this, 2);
}

KalvoraColours::~KalvoraColours()
{
    // The manager is looked up again, so a global pointer already set to null skips the removal.
    if (VEK::ColourManager* colours = VEK::gVEK.colourManager)
        colours->observers.remove(this, 1);
}

void KalvoraColours::onRebuildColourDefaults()
{
    if (VEK::ColourManager* colours = VEK::gVEK.colourManager)
        wxUtils::editorColours::addEditorDisplayItems(*colours);
}

} // namespace kalvora
