/*
 * Holds the formulas of the float utility nodes. FormulaNode::compute calls evaluate after the
 * base's rule, and only when the output attribute is requested; each formula reads its inputs
 * afresh and writes that one output.
 */
#include "scenegraph/nodetypes/UtilityNodes.h"

#include <cmath>

namespace sg {

void FloatProductAttributes::evaluate(FormulaNode<FloatProductAttributes>& node)
{
    const double b = node.option<B>()->getValue();
    const double a = node.option<A>()->getValue();
    // The product of two floats is exact in double, so rounding happens once, in the conversion
    // back to float.
    node.option<Product>()->setValue(float(a * b));
}

void FloatSumAttributes::evaluate(FormulaNode<FloatSumAttributes>& node)
{
    const double b = node.option<B>()->getValue();
    const double a = node.option<A>()->getValue();
    node.option<Sum>()->setValue(float(a + b));
}

void FloatToFloatAttributes::evaluate(FormulaNode<FloatToFloatAttributes>& node)
{
    node.option<Out>()->setValue(node.option<In>()->getValue());
}

void FloatToVectorAttributes::evaluate(FormulaNode<FloatToVectorAttributes>& node)
{
    const float x = node.option<X>()->getValue();
    const float y = node.option<Y>()->getValue();
    const float z = node.option<Z>()->getValue();
    node.option<Vector>()->setValue(KQP::Vector3(x, y, z));
}

void SineWaveAttributes::evaluate(FormulaNode<SineWaveAttributes>& node)
{
    // 2 pi as a float, widened: the phase is worked out in double and
    // rounded to float before the sine, as the curves it drives expect.
    constexpr double kTwoPi = double(6.2831855f);
    const double frequency = node.option<Frequency>()->getValue();
    const double time = node.option<Time>()->getValue();
    const double amplitude = node.option<Amplitude>()->getValue();
    const double offset = node.option<Offset>()->getValue();
    const float phase = float(frequency * kTwoPi * time);
    const float s = float(std::sin(double(phase)));
    // With frequency 1, time 0.25, amplitude 2 and offset 1, the phase is about 1.5708, its sine 1
    // and the output 3. Amplitude and offset are applied in double, after the sine is rounded.
    node.option<Sine>()->setValue(float(offset + amplitude * double(s)));
}

} // namespace sg
