#pragma once
/// \file
/// sg::CurveNodeBase: the stateless base that node types carrying
/// poly-Bezier curves (the animation and trajectory nodes) derive from
/// besides their node base.

namespace sg {

class CurveNodeBase {
public:
    CurveNodeBase() = default;
    CurveNodeBase(const CurveNodeBase&) = default;
    CurveNodeBase& operator=(const CurveNodeBase&) = default;
    virtual ~CurveNodeBase() = default;
};

} // namespace sg
