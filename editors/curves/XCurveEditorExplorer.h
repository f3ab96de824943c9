#pragma once
/// \file
/// KQXUI::XCurveEditorExplorer: the curve editor's attribute explorer. After
/// every selection change, in the scene or in its tree, it shows in the
/// curve view the curves of the attributes picked in the tree: an attribute
/// item counts when it, its set or its type is selected, and gives the
/// attribute's curve for every selected object of the type that has it.
/// Attributes appear only under named attribute sets (the Lua function
/// `AttributeEditor.AttributeSets.<type>`); a type listed flat gives no
/// curves. The view then zooms to fit them.

#include "editors/curves/XCurveEditorSettings.h"
#include "editors/explorers/XAttributeExplorer.h"

namespace KQXUI {

class XCurveEditorControl;

class XCurveEditorExplorer : public XAttributeExplorer {
public:
    /// Feeds `control` (not owned; may be null).
    XCurveEditorExplorer(KQX::XScene& scene, XCurveEditorControl* control);

    /// While shown: the explorer's rebuild, then the curves.
    void OnSceneSelectionChanged(KQX::XScene* scene, bool undoRedo) override;
    /// A scene made new or opened: while shown, its selection and curves
    /// replace those of the scene it replaced.
    void OnSceneLoaded(KQX::XScene* scene) override;
    /// A selected object renamed: its items and curves are made anew under
    /// the new name (the curves go by their attributes' paths).
    void OnSceneChanged(const KQX::XSceneChange& change, bool immediate) override;
    /// The settings object of the active scene; empty when it has none.
    XCurveEditorSettings EditorSettings() const;

protected:
    /// A selection made in the tree: the curves follow it.
    void onSelectionChanged() override;

private:
    void updateCurveEditor();
    /// Adds the curves of one attribute item under the record of its object.
    void addCurvesOf(const wxUtils::TreeItem& attributeItem);

    XCurveEditorControl* m_control;
};

} // namespace KQXUI
