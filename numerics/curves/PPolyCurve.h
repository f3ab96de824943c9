#pragma once

// Piecewise-polynomial curve: the parameter axis is cut at ascending
// breakpoints b0 < b1 < ... (the base's knot vector), and on each span every
// coordinate is a polynomial of degree order - 1 in the local parameter
// x = t - b_s.
//
// Coefficients: an order x (spans · dims) matrix; row j holds the coefficient
// of xʲ, and the column of span s and coordinate d is d · spans + s, so each
// coordinate's spans form one contiguous group of columns.
//
// Outside the breakpoints the first or last span's polynomial is extended;
// the evaluation reports -1 or +1 but still writes the value. Knot insertion
// and removal leave the curve unchanged; `extract` returns null.

#include "numerics/curves/CurveBase.h"
#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQP {

template <class T>
class PPolyCurve : public CurveBase<T> {
public:
    /// Order 0, dims 0, no breakpoints, no coefficients.
    PPolyCurve() = default;
    /// No breakpoints, no coefficients.
    PPolyCurve(uint32_t order, uint32_t dims) : CurveBase<T>(order, dims) {}
    /// breakCount (>= 1) breakpoints and order x (breakCount - 1) · dims coefficients, values unset.
    PPolyCurve(uint32_t order, uint32_t dims, uint32_t breakCount)
        : CurveBase<T>(order, dims, breakCount, order, (breakCount - 1) * dims)
    {
    }
    /// Copies of breakpoints and coefficients.
    PPolyCurve(uint32_t order, uint32_t dims, const Vector<T>& breakpoints, const Matrix<T>& coefficients)
        : CurveBase<T>(order, dims, breakpoints, coefficients)
    {
    }
    /// Copy of order, dims, breakpoints and coefficients.
    PPolyCurve(const PPolyCurve& other) : CurveBase<T>(other) {}
    PPolyCurve& operator=(const PPolyCurve&) = delete;
    ~PPolyCurve() override = default;

    /// Breakpoints - 1; 0 without breakpoints.
    uint32_t numSpans() const override { return this->m_knots.size() == 0 ? 0 : this->m_knots.size() - 1; }

    /// Nothing to insert: the curve stays unchanged.
    void insertKnot(T, uint32_t) override {}
    /// Nothing to remove: the curve stays unchanged; returns 0.
    int removeKnot(uint32_t, uint32_t) override { return 0; }
    using CurveBase<T>::removeKnot;
    using CurveBase<T>::evaluate;
    using CurveBase<T>::evaluateDerivative;
    using CurveBase<T>::integral;

    /// The value at t by Horner's rule on t's span; returns the span search
    /// status (-1/+1 outside the breakpoints, where the end span is extended).
    int evaluate(T t, uint32_t& span, Vector<T>& out, bool useHint) const override
    {
        const uint32_t order = this->m_order;
        if (order == 0) {
            out.set(T(0));
            return 0;
        }
        const int status = this->locateSpan(t, span, useHint);
        const T x = t - this->m_knots[span];
        for (uint32_t d = 0; d < out.size(); ++d) {
            const uint32_t column = d * numSpans() + span;
            T v = coefficient(order - 1, column);
            for (uint32_t j = order - 1; j-- > 0;)
                v = v * x + coefficient(j, column);
            out[d] = v;
        }
        return status;
    }

    /// The n-th derivative at t; n = 0 is `evaluate`, n >= order gives zeros.
    int evaluateDerivative(uint32_t n, T t, uint32_t& span, Vector<T>& out, bool useHint) const override
    {
        const uint32_t order = this->m_order;
        if (n == 0)
            return evaluate(t, span, out, useHint);
        if (n >= order) {
            out.set(T(0));
            return 0;
        }
        const int status = this->locateSpan(t, span, useHint);
        const T x = t - this->m_knots[span];
        for (uint32_t d = 0; d < out.size(); ++d) {
            const uint32_t column = d * numSpans() + span;
            T v = T(0);
            for (uint32_t j = order - 1; j > n; --j)
                v = (v + coefficient(j, column)) * x * T(j) / T(j - n);
            v = v + coefficient(n, column);
            for (uint32_t f = n; f >= 2; --f)
                v = v * T(f);
            out[d] = v;
        }
        return status;
    }

    /// New curve of the n-th derivative (order - n, same breakpoints); a copy
    /// for n = 0 and an order-1 zero curve for n >= order. The caller owns it.
    CurveBase<T>* derivative(uint32_t n) const override
    {
        const uint32_t order = this->m_order;
        if (n == 0)
            return new PPolyCurve(*this);
        const uint32_t columns = this->m_coefficients.numColumns();
        if (n >= order) {
            auto* zero = new PPolyCurve(1, this->m_dims, this->m_knots, Matrix<T>(1, columns, T(0)));
            return zero;
        }
        Matrix<T> c(order - n, columns);
        for (uint32_t r = 0; r < order - n; ++r) {
            T factor = T(1);
            for (uint32_t f = r + 1; f <= r + n; ++f)
                factor *= T(f);
            for (uint32_t col = 0; col < columns; ++col)
                c.element(r, col) = coefficient(r + n, col) * factor;
        }
        return new PPolyCurve(order - n, this->m_dims, this->m_knots, c);
    }

    /// The integral starting at 0 in every coordinate. The caller owns it.
    CurveBase<T>* integral() const override { return integral(Vector<T>(this->m_dims, T(0))); }

    /// New curve of order + 1 whose derivative is this curve, continuous at
    /// every breakpoint and equal to start (dims values) at the first
    /// breakpoint. The caller owns it.
    CurveBase<T>* integral(const Vector<T>& start) const override
    {
        const uint32_t order = this->m_order;
        const uint32_t spans = numSpans();
        const uint32_t dims = this->m_dims;
        Matrix<T> c(order + 1, this->m_coefficients.numColumns(), T(0));
        for (uint32_t r = 1; r <= order; ++r)
            for (uint32_t col = 0; col < c.numColumns(); ++col)
                c.element(r, col) = coefficient(r - 1, col);
        for (uint32_t r = 2; r <= order; ++r)
            for (uint32_t col = 0; col < c.numColumns(); ++col)
                c.element(r, col) *= T(1) / T(r);

        if (spans >= 2) {
            for (uint32_t s = 0; s + 1 < spans; ++s) {
                const T h = this->m_knots[s + 1] - this->m_knots[s];
                for (uint32_t d = 0; d < dims; ++d) {
                    const uint32_t column = d * spans + s;
                    T v = h * c.element(order, column);
                    for (uint32_t r = order; r-- > 1;)
                        v = (v + c.element(r, column)) * h;
                    c.element(0, column + 1) = v;
                }
            }
            for (uint32_t d = 0; d < dims; ++d) {
                c.element(0, d * spans) = start[d];
                for (uint32_t s = 1; s < spans; ++s)
                    c.element(0, d * spans + s) += c.element(0, d * spans + s - 1);
            }
        } else {
            for (uint32_t d = 0; d < dims && d < c.numColumns(); ++d)
                c.element(0, d) = start[d];
        }
        return new PPolyCurve(order + 1, dims, this->m_knots, c);
    }

    /// No sub-curve is offered: returns null.
    CurveBase<T>* extract(T, T) const override { return nullptr; }

    /// output[d] = coefficient of x^power on span s, coordinate d.
    void getCoefficient(uint32_t power, uint32_t span, Vector<T>& output) const
    {
        for (uint32_t d = 0; d < output.size(); ++d)
            output[d] = coefficient(power, d * numSpans() + span);
    }

    /// Coefficient of x^power on span s, coordinate d = input[d].
    void setCoefficient(uint32_t power, uint32_t span, const Vector<T>& input)
    {
        for (uint32_t d = 0; d < input.size(); ++d)
            this->m_coefficients.element(power, d * numSpans() + span) = input[d];
    }

private:
    T coefficient(uint32_t power, uint32_t column) const { return this->m_coefficients.element(power, column); }
};

} // namespace KQP
