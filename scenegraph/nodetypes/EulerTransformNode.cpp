/*
 * Composes a translation, three axis rotations and a scale into one matrix on demand. When the
 * output is asked for, compute reads the four inputs and passes them to composeMatrix, which is
 * static and keeps no state. The rotation stays in plain 3x3 rows until the scaled result is
 * copied into the final matrix.
 */
#include "scenegraph/nodetypes/EulerTransformNode.h"

#include "scenegraph/visitors/SceneVisitor.h"

#include <array>
#include <cmath>

namespace sg {

namespace {

using Rows3 = std::array<std::array<float, 3>, 3>;

struct SineCosine {
    float c, s;
    explicit SineCosine(float angle) : c(float(std::cos(double(angle)))), s(float(std::sin(double(angle)))) {}
};

Rows3 axisX(float a)
{
    const SineCosine t(a);
    return {{{1, 0, 0}, {0, t.c, -t.s}, {0, t.s, t.c}}};
}
Rows3 axisY(float a)
{
    const SineCosine t(a);
    // The minus sign is in the first row, the opposite of the column-vector form that X and Z
    // follow, so "correcting" it would reverse every Y angle.
    return {{{t.c, 0, -t.s}, {0, 1, 0}, {t.s, 0, t.c}}};
}
Rows3 axisZ(float a)
{
    const SineCosine t(a);
    return {{{t.c, -t.s, 0}, {t.s, t.c, 0}, {0, 0, 1}}};
}

/// Row i of `a` times column j of `b`.
Rows3 product(const Rows3& a, const Rows3& b)
{
    Rows3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

} // namespace

EulerTransformNode::EulerTransformNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

bool EulerTransformNode::sgPreAccept(SceneVisitor& visitor) { return visitor.preVisitEulerTransformNode(this); }
bool EulerTransformNode::sgPostAccept(SceneVisitor& visitor) { return visitor.postVisitEulerTransformNode(this); }

KQP::Matrix34 EulerTransformNode::composeMatrix(const KQP::Vector3& position, const KQP::Vector3& rotation,
                                                const KQP::Vector3& scale, int order)
{
    const Rows3 x = axisX(rotation.x), y = axisY(rotation.y), z = axisZ(rotation.z);
    // The order named ABC is A * (C * B).
    Rows3 r;
    switch (static_cast<EulerOrder>(order)) {
    case EulerOrder::XZY:
        // Here A is x, B is z and C is y, which gives x * (y * z): the last two letters trade
        // places.
        r = product(x, product(y, z));
        break;
    case EulerOrder::YXZ:
        r = product(y, product(z, x));
        break;
    case EulerOrder::YZX:
        r = product(y, product(x, z));
        break;
    case EulerOrder::ZXY:
        r = product(z, product(y, x));
        break;
    case EulerOrder::ZYX:
        r = product(z, product(x, y));
        break;
    // Order 0 arrives here with every value that has no case, so r is filled on each path.
    default:
        r = product(x, product(z, y));
        break;
    }
    KQP::Matrix34 m;
    // One scale component multiplies a whole row, as a diagonal matrix on the left would: scale
    // (2, 1, 1) doubles row 0 alone.
    for (int i = 0; i < 3; ++i)
        m.rows[i].set(r[i][0] * scale[i], r[i][1] * scale[i], r[i][2] * scale[i]);
    m.rows[3] = position;
    return m;
}

void EulerTransformNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    db::Matrix34Attribute* output = option<MatrixOutput>();
    if (attribute != output)
        return;
    output->setValue(composeMatrix((*option<PositionInput>())(), (*option<RotationInput>())(),
                                   (*option<ScaleInput>())(), (*option<RotationOrderInput>())()));
}

} // namespace sg
