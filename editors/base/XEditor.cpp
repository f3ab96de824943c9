/*
 * Implements the visibility test and the title colour rule shared by the editors. The first climbs
 * the window's parents until the layout manager has a name for one, and the second is a chain of
 * type tests in which the first match wins. Both are static and work from their arguments alone;
 * the pointer stored by Create matters only to IsVisible, which answers true until one is set.
 */
#include "editors/base/XEditor.h"

#include "core/animation/XAnimation.h"
#include "core/commands/XCommand.h"
#include "core/objects/XAttribute.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XObjectControllers.h"
#include "core/objects/XRenderObject.h"
#include "core/objects/XSceneSettings.h"
#include "core/objects/XTool.h"
#include "framework/layouts/LayoutManager.h"

#include <wx/window.h>

namespace KQXUI {

const KQX::XColour XEditor::DefaultColour(0.5f, 0.5f, 0.5f, 1.0f);
const KQX::XColour XEditor::AnimationColour(0.6f, 0.8f, 1.0f, 1.0f);
const KQX::XColour XEditor::CommandColour(0.9f, 0.6f, 0.0f, 1.0f);
const KQX::XColour XEditor::ToolColour(0.9f, 0.6f, 0.0f, 1.0f);
const KQX::XColour XEditor::OperationColour(0.8f, 0.8f, 0.4f, 1.0f);
const KQX::XColour XEditor::SettingsColour(0.7f, 0.2f, 0.5f, 1.0f);

void XEditor::Create(wxWindow*, VEK::LayoutManager* layoutManager) { m_layoutManager = layoutManager; }

bool XEditor::IsShownIn(wxWindow* window, VEK::LayoutManager* layoutManager)
{
    if (!layoutManager)
        return true;
    // The nearest window the layout knows by name decides; one outside the
    // layout counts as shown.
    for (; window; window = window->GetParent()) {
        // An empty name sends the search on to the parent. The first named window ends it, so a
        // hidden pane gives false even inside a shown named ancestor.
        const wxString name = layoutManager->getWindowName(window);
        if (!name.empty())
            return layoutManager->isWindowShown(name);
    }
    // A null window also ends here, since the loop body never runs.
    return true;
}

KQX::XColour XEditor::ObjectColour(const KQX::XObject& object)
{
    // This must stay ahead of the type tests and the attribute reads, which need a live object.
    if (!object.IsValid())
        return DefaultColour;
    // Render objects, commands, tools and controllers match their base types
    // too; the last three rules look at the most derived type only.
    if (object.SupportsType(KQX::XRenderObject::TypeID)) {
        const KQX::XAttribute colour = KQX::XRenderObject(object).Colour();
        // Children 0, 1 and 2 supply red, green and blue, so (0.2, 0.4, 0.6) becomes (0.2, 0.4,
        // 0.6, 1).
        return {colour.Attribute(0).Float(), colour.Attribute(1).Float(), colour.Attribute(2).Float(),
                DefaultColour.Alpha};
    }
    if (object.SupportsType(KQX::XCommand::TypeID))
        return CommandColour;
    if (object.SupportsType(KQX::XTool::TypeID) || object.SupportsType(KQX::XObjectController::TypeID))
        return ToolColour;
    // An object of a type derived from XAnimation fails this exact test and ends up with the
    // default grey.
    if (object.IsType(KQX::XAnimation::TypeID))
        return AnimationColour;
    if (object.IsType(KQX::XMatrixConversion::TypeID))
        return OperationColour;
    if (object.IsType(KQX::XSceneSettings::TypeID))
        return SettingsColour;
    return DefaultColour;
}

} // namespace KQXUI
