/*
 * Connects the editor controls' colours to the program's colour manager. Registration hands each
 * control's group, names and defaults to the manager. Reading goes the other way through
 * activeColour, which gives the item's own default when the manager, the item or a valid colour is
 * absent. Controls join the manager's observers with observe, whose result tells them whether
 * there is anything to leave later.
 */
#include "editorcontrols/EditorColours.h"

#include "framework/app/VEKglobals.h"
#include "framework/colours/ColourManager.h"
#include "framework/colours/ColourObserver.h"
#include "editorcontrols/KQAnimationControl.h"
#include "editorcontrols/KQAttributeControl.h"
#include "editorcontrols/KQTimelineControl.h"

namespace wxUtils::editorColours {

void addDisplayItems(VEK::ColourManager& manager, const wxString& group, std::initializer_list<DisplayItem> items)
{
    for (const DisplayItem& item : items)
        manager.addDisplayItem(group, item.name, item.defaultColour);
}

void addEditorDisplayItems(VEK::ColourManager& manager)
{
    KQAttributeControl::addDisplayItems(manager);
    KQAnimationControl::addDisplayItems(manager);
    KQTimelineControl::addDisplayItems(manager);
}

void addAllEditorDisplayItems(VEK::ColourManager& manager)
{
    manager.freeze();
    addEditorDisplayItems(manager);
    manager.thaw();
    // Comes after the batch is closed, so that the additions themselves leave nothing to undo.
    manager.clearUndoHistory();
}

wxColour activeColour(const wxString& group, const DisplayItem& item)
{
    VEK::ColourManager* manager = VEK::gVEK.colourManager;
    if (!manager || !manager->hasDisplayItem(group, item.name))
        return item.defaultColour;
    const wxColour colour = manager->getActiveDisplayItemColour(group, item.name);
    return colour.IsOk() ? colour : item.defaultColour;
}

bool observe(VEK::ColourObserver* observer)
{
    VEK::ColourManager* manager = VEK::gVEK.colourManager;
    if (!manager)
        return false;
    manager->observers.add(observer, 2);
    return true;
}

void stopObserving(VEK::ColourObserver* observer)
{
    // The manager may have gone first at exit; the record then holds null.
    if (VEK::ColourManager* manager = VEK::gVEK.colourManager)
        manager->observers.remove(observer, 1);
}

} // namespace wxUtils::editorColours
