#include "simulation/src/KQTaskController/KQRigid6D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kqc {

namespace {

/// The scratch of setRigidInverse(): a 3 x 3 and two 3-vectors.
struct RigidInverseScratch {
    MatrixD rotation{3, 3};
    MatrixD translation{3, 1};
    MatrixD product{3, 1};
};

RigidInverseScratch& rigidInverseScratch()
{
    static RigidInverseScratch scratch;
    return scratch;
}

/// out = [a]x b for the 3-vectors a and b given as arrays.
void cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

/// out = R x for the top-left 3 x 3 of T.
void rotate(const MatrixD& T, const double* x, double* out)
{
    for (uint32_t i = 0; i < 3; ++i)
        out[i] = T.element(i, 0) * x[0] + T.element(i, 1) * x[1] + T.element(i, 2) * x[2];
}

/// The shared body of the two 6-vector transforms: out = (R a + [t]x R b; R b)
/// when crossIntoFirst, else (R a; [t]x R a + R b).
void transformSixVector(const MatrixD& T, const VectorD& in, bool crossIntoFirst, VectorD& out)
{
    const double t[3] = {T.element(0, 3), T.element(1, 3), T.element(2, 3)};
    double ra[3], rb[3], tr[3];
    rotate(T, in.data(), ra);
    rotate(T, in.data() + 3, rb);
    cross(t, crossIntoFirst ? rb : ra, tr);
    for (uint32_t i = 0; i < 3; ++i) {
        out[i] = crossIntoFirst ? ra[i] + tr[i] : ra[i];
        out[i + 3] = crossIntoFirst ? rb[i] : tr[i] + rb[i];
    }
}

/// The coefficients of I, [w]x and [w]x^2 in exp(x [w]x) and in the
/// translation factor N of the rigid exponential.
struct ExpCoefficients {
    double rotation1, rotation2, translation0, translation1, translation2;
};

ExpCoefficients expCoefficients(double theta, double x, double threshold)
{
    if (theta < threshold)
        return {x, x * x / 2.0, x, x * x / 2.0, 0.0};
    const double s = std::sin(theta * x), c = std::cos(theta * x);
    const double t2 = theta * theta;
    return {s / theta, (1.0 - c) / t2, x, (1.0 - c) / t2, (theta * x - s) / (t2 * theta)};
}

/// out (top-left 3 x 3) = a0 I + a1 [w]x + a2 [w]x^2.
void setSeries(const double* w, double a0, double a1, double a2, MatrixD& out)
{
    const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) {
            // [w]x^2 = w w^T - |w|^2 I.
            const double square = w[i] * w[j] - (i == j ? ww : 0.0);
            out.element(i, j) = (i == j ? a0 : 0.0) + a2 * square;
        }
    out.element(0, 1) -= a1 * w[2];
    out.element(0, 2) += a1 * w[1];
    out.element(1, 0) += a1 * w[2];
    out.element(1, 2) -= a1 * w[0];
    out.element(2, 0) -= a1 * w[1];
    out.element(2, 1) += a1 * w[0];
}

double length3(const double* w) { return std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]); }

} // namespace

void setRigidInverse(MatrixD& out, const MatrixD& m)
{
    RigidInverseScratch& s = rigidInverseScratch();
    out.setRigidInverse(m, s.rotation, s.translation, s.product);
}

void touchRigidInverseScratch() { rigidInverseScratch(); }

void getFrame(const MatrixD& m, KQP::Matrix34& out)
{
    for (uint32_t j = 0; j < 4; ++j) {
        out.rows[static_cast<int>(j)].set(static_cast<float>(m.element(0, j)), static_cast<float>(m.element(1, j)),
                                          static_cast<float>(m.element(2, j)));
    }
}

const VectorD& adjointTransform(const MatrixD& T, const VectorD& twist, TwistTransformWorkspace& ws)
{
    transformSixVector(T, twist, false, ws.result);
    return ws.result;
}

const VectorD& wrenchTransform(const MatrixD& T, const VectorD& wrench, TwistTransformWorkspace& ws)
{
    transformSixVector(T, wrench, true, ws.result);
    return ws.result;
}

VectorD& rotationLog(const MatrixD& R, double threshold, VectorD& out)
{
    const double k = std::clamp((R.element(0, 0) + R.element(1, 1) + R.element(2, 2) - 1.0) / 2.0, -1.0, 1.0);
    double theta = std::acos(k);
    double s = 0.5;
    if (theta >= threshold) {
        theta = std::min(theta, std::numbers::pi - threshold);
        s = theta / (2.0 * std::sin(theta));
    }
    // X = s (R - R^T); the result is (-X12, X02, -X01).
    out[0] = s * (R.element(2, 1) - R.element(1, 2));
    out[1] = s * (R.element(0, 2) - R.element(2, 0));
    out[2] = s * (R.element(1, 0) - R.element(0, 1));
    return out;
}

MatrixD& rotationExp(const VectorD& w, double time, double threshold, MatrixD& out)
{
    const ExpCoefficients c = expCoefficients(length3(w.data()), time, threshold);
    setSeries(w.data(), 1.0, c.rotation1, c.rotation2, out);
    return out;
}

const MatrixD& rigidExp(const VectorD& twist, double time, double threshold, RigidExpWorkspace& ws)
{
    const double* w = twist.data();
    const double* v = twist.data() + 3;
    const ExpCoefficients c = expCoefficients(length3(w), time, threshold);
    MatrixD& out = ws.result;
    setSeries(w, 1.0, c.rotation1, c.rotation2, out);
    // The translation N v, N = x I + c1 [w]x + c2 [w]x^2, applied without
    // forming N: [w]x^2 v = w (w . v) - |w|^2 v.
    double wv[3];
    cross(w, v, wv);
    const double dot = w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
    const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    for (uint32_t i = 0; i < 3; ++i) {
        out.element(i, 3) = c.translation0 * v[i] + c.translation1 * wv[i] + c.translation2 * (w[i] * dot - ww * v[i]);
        out.element(3, i) = 0.0;
    }
    out.element(3, 3) = 1.0;
    return out;
}

const VectorD& twistBetween(const MatrixD& A, const MatrixD& B, double h, TwistBetweenWorkspace& ws)
{
    // r = R_A^T R_B over the two top-left blocks.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            ws.relative.element(i, j) = A.element(0, i) * B.element(0, j) + A.element(1, i) * B.element(1, j) +
                                        A.element(2, i) * B.element(2, j);
    rotationLog(ws.relative, kAngleThreshold, ws.log);
    double d[3];
    for (uint32_t i = 0; i < 3; ++i)
        d[i] = B.element(i, 3) - A.element(i, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        // omega = r^T log(r); v = R_B^T d.
        ws.result[i] = (ws.relative.element(0, i) * ws.log[0] + ws.relative.element(1, i) * ws.log[1] +
                        ws.relative.element(2, i) * ws.log[2]) /
                       h;
        ws.result[i + 3] = (B.element(0, i) * d[0] + B.element(1, i) * d[1] + B.element(2, i) * d[2]) / h;
    }
    return ws.result;
}

} // namespace kqc
