#pragma once
/// \file
/// The curve editor's test set-up: the editors' test scene with the curve
/// editor's settings object, as the program makes it, and animated
/// attributes keyed in the units the view shows (frames, display values).

#include "core/animation/XAnimation.h"
#include "editors/curves/XCurveEditorSettings.h"
#include "editors/tests/EditorFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace KQXUI::test {

class CurveEditorFixture : public EditorFixture {
protected:
    void SetUp() override;

    /// A new scene with both editors' settings objects.
    void newCurveScene();
    /// Keys the attribute at (frame, display value) pairs with the given
    /// interpolation; answers the attribute's curve.
    KQX::XAnimation animate(const KQX::XObject& object, const std::wstring& attribute,
                            const std::vector<std::pair<float, float>>& keys,
                            int interpolation = KQX::XAnimation::LinearInterpolation);
    /// Display units to internal ones for the attribute's unit kind.
    float internalValue(const KQX::XAttribute& attribute, float display);
    float internalTime(float frame);
    /// The number of undo steps of the scene.
    int undoSteps();

    XCurveEditorSettings curveSettings;

private:
    void makeCurveSettings();
};

} // namespace KQXUI::test
