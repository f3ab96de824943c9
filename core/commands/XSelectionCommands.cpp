/*
 * Passes each selection command to the selection of the command's own scene; nothing is kept here,
 * and the selection alone decides what an empty or unsuitable selection does.
 */
#include "core/commands/XSelectionCommands.h"

#include "core/application/XScene.h"
#include "core/objects/XSelection.h"

namespace KQX {

void XSelectAll::onRun() { Scene().Selection().SelectAll(); }

void XClearSelection::onRun() { Scene().Selection().Clear(); }

void XSelectParent::onRun() { Scene().Selection().SelectParent(); }

void XSelectChild::onRun() { Scene().Selection().SelectChild(); }

void XSelectPrevious::onRun() { Scene().Selection().SelectPrevious(); }

void XSelectNext::onRun() { Scene().Selection().SelectNext(); }

} // namespace KQX
