/*
 * Makes curves in the fixture's scene and reads them back as plain values, so that a test can
 * compare a whole curve with one equality check. Both makers open a change block of their own that
 * ends before the caller goes on; the two readers index the parallel key arrays from 0 up to the
 * key count.
 */
#include "core/tests/AnimationFixture.h"

#include "core/application/XScene.h"
#include "core/database/XChangeBlock.h"

namespace KQX::test {

XAnimation AnimationFixture::makeCurve(const std::vector<float>& inputs, const std::vector<float>& outputs)
{
    XChangeBlock block(scene(), L"curve");
    XAnimation curve(scene().CreateNode(L"Animation"));
    // The inputs decide how many keys are made. Inputs {0, 2} with outputs {1} give keys (0, 1)
    // and (2, 0); outputs beyond the last input are ignored.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        XKeyframe(curve).Create(inputs[i], i < outputs.size() ? outputs[i] : 0.0f, XAnimation::LinearInterpolation,
                                XAnimation::LinearContinuity);
    return curve;
}

XAnimation AnimationFixture::makeRotationCurve()
{
    XChangeBlock block(scene(), L"curve");
    XAnimation curve(scene().CreateNode(L"Animation"));
    curve.OutputMode().SetEnumeration(XAnimation::RotationOutputMode);
    return curve;
}

std::vector<KeyRow> AnimationFixture::keys(const XAnimation& curve)
{
    std::vector<KeyRow> rows;
    for (int i = 0; i < curve.KeyframeCount(); ++i)
        rows.push_back({curve.KeyframeInputValues().Float(i), curve.KeyframeOutputValues().Float(i),
                        curve.KeyframeInterpolations().Enumeration(i), curve.KeyframeContinuities().Enumeration(i),
                        curve.KeyframeInTangentsX().Float(i), curve.KeyframeInTangentsY().Float(i),
                        curve.KeyframeOutTangentsX().Float(i), curve.KeyframeOutTangentsY().Float(i)});
    return rows;
}

std::vector<float> AnimationFixture::inputs(const XAnimation& curve)
{
    std::vector<float> out;
    for (int i = 0; i < curve.KeyframeCount(); ++i)
        out.push_back(curve.KeyframeInputValues().Float(i));
    return out;
}

} // namespace KQX::test
