/*
 * Binds the shared group editor to three kinds of group by giving it a type name, a policy and a
 * root group. The base's Reload sets up the columns and then calls doReload, which asks the scene
 * for the root afresh and hands it to createTreeItems.
 */
#include "editors/groups/XGroupEditors.h"

#include "core/application/XScene.h"
#include "core/objects/XGroupsAndSettings.h"

namespace KQXUI {

// The base keeps only a pointer to the policy, so the object must outlive the editors; being
// static, it does.
KQX::XCollisionGroupPolicy XCollisionGroupEditor::GroupPolicy;
KQX::XDisplayGroupPolicy XDisplayGroupEditor::GroupPolicy;
KQX::XSelectionGroupPolicy XSelectionGroupEditor::GroupPolicy;
const wxString XCollisionGroupEditor::WindowName = "XCollisionGroupEditor";
const wxString XDisplayGroupEditor::WindowName = "XDisplayGroupEditor";
const wxString XSelectionGroupEditor::WindowName = "XSelectionGroupEditor";

XCollisionGroupEditor::XCollisionGroupEditor(KQX::XScene& scene)
    : XObjectGroupEditor(scene, KQX::XCollisionGroup::TypeID, GroupPolicy)
{
}

void XCollisionGroupEditor::doReload() { createTreeItems(Scene().CollisionGroups()); }

XDisplayGroupEditor::XDisplayGroupEditor(KQX::XScene& scene)
    : XObjectGroupEditor(scene, KQX::XDisplayGroup::TypeID, GroupPolicy)
{
}

void XDisplayGroupEditor::doReload() { createTreeItems(Scene().DisplayGroups()); }

XSelectionGroupEditor::XSelectionGroupEditor(KQX::XScene& scene)
    : XObjectGroupEditor(scene, KQX::XSelectionGroup::TypeID, GroupPolicy)
{
}

void XSelectionGroupEditor::doReload() { createTreeItems(Scene().SelectionGroups()); }

} // namespace KQXUI
