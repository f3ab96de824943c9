/*
 * Keeps the curve view in step with what is selected in the scene and picked in the tree. Scene
 * selection changes, loads and renames of selected objects all go through OnSceneSelectionChanged,
 * while picks in the tree come through onSelectionChanged. Both let the base class act first, then
 * rebuild the curves from the tree items and the selection records.
 */
#include "editors/curves/XCurveEditorExplorer.h"

#include "core/application/XObservers.h"
#include "core/application/XScene.h"
#include "core/objects/XSelection.h"
#include "editors/curves/XCurveEditorControl.h"
#include "widgets/tree/TreeItem.h"

namespace KQXUI {

XCurveEditorExplorer::XCurveEditorExplorer(KQX::XScene& scene, XCurveEditorControl* control)
    : XAttributeExplorer(scene)
    , m_control(control)
{
}

XCurveEditorSettings XCurveEditorExplorer::EditorSettings() const
{
    return m_control ? m_control->EditorSettings() : XCurveEditorSettings();
}

void XCurveEditorExplorer::OnSceneSelectionChanged(KQX::XScene* scene, bool undoRedo)
{
    if (!IsVisible())
        return;
    // The base call must come first: it renews the records and items that updateCurveEditor reads,
    // which would otherwise still describe the previous selection.
    XAttributeExplorer::OnSceneSelectionChanged(scene, undoRedo);
    updateCurveEditor();
}

void XCurveEditorExplorer::OnSceneLoaded(KQX::XScene* scene)
{
    if (scene == &Scene())
        OnSceneSelectionChanged(scene, false);
}

void XCurveEditorExplorer::OnSceneChanged(const KQX::XSceneChange& change, bool)
{
    if (!IsVisible() || &change.Scene() != &Scene())
        return;
    KQutils::Vector<KQX::XObject> selected;
    Scene().Selection().Objects(selected);
    if (!selected.empty() && change.IsNameChanged(selected))
        OnSceneSelectionChanged(&Scene(), false);
}

void XCurveEditorExplorer::onSelectionChanged()
{
    XAttributeExplorer::onSelectionChanged();
    updateCurveEditor();
}

void XCurveEditorExplorer::updateCurveEditor()
{
    if (!m_control)
        return;
    // AddCurve only adds or renews a path, so without this curves no longer picked would stay.
    m_control->ClearCurves();
    // Three levels: object types, their attribute sets, the sets'
    // attributes. Only attributes give curves.
    if (const wxUtils::TreeItem* root = GetRoot())
        for (const wxUtils::TreeItem* type : root->GetChildren())
            for (const wxUtils::TreeItem* set : type->GetChildren())
                for (const wxUtils::TreeItem* attribute : set->GetChildren())
                    if (attribute->IsSelected() || set->IsSelected() || type->IsSelected())
                        addCurvesOf(*attribute);
    m_control->ZoomToFit();
    m_control->Refresh();
}

void XCurveEditorExplorer::addCurvesOf(const wxUtils::TreeItem& attributeItem)
{
    // The item carries only the first selected object of its type, used here just to find the
    // type's record; with two joints selected, that record can give two paths for one item.
    const KQX::XObject object = Scene().Object(ItemObjectID(&attributeItem));
    if (!object.IsValid())
        return;
    const XSelectionData* record = FindSelectionData(object.ObjectType());
    if (!record)
        return;
    const std::wstring name = attributeItem.GetLabel().ToStdWstring();
    const int count = record->getAttributePathCount(name);
    for (int index = 0; index < count; ++index)
        m_control->AddCurve(record->getAttributePathAt(name, index));
}

} // namespace KQXUI
