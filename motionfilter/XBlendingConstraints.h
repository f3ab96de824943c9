#pragma once
/// \file
/// XBlendingConstraints<T>: the blend targets of an extractor. Blend
/// constraint i asks the sampled signal to blend towards a target value
/// around a frame: in over its in-duration before the frame, out over its
/// out-duration after it. The fields are parallel arrays and one matrix of
/// n rows (the blend constraints) by d columns (the dimensions).
///
/// Sizes follow the numeric containers: setSize() installs new storage
/// (zeroed); assignment and setConstraints() copy values into the existing
/// storage and never resize. Indices are not checked.
///
/// Text: one line per blend constraint, "flag inDur outDur frame v1 ... vd",
/// with no key and no count; read() needs the set sized first and reports
/// only through its result.

#include "motionfilter/XSerializer.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XBlendingConstraints : public XSerializer {
public:
    /// No blend constraints, no dimensions.
    XBlendingConstraints() = default;
    /// Deep copy.
    XBlendingConstraints(const XBlendingConstraints&) = default;
    /// Copies every field's values into the existing storage (same n and d).
    XBlendingConstraints& operator=(const XBlendingConstraints&) = default;

    /// New zeroed storage for numConstraints blend constraints of dims dimensions.
    void setSize(uint32_t dims, uint32_t numConstraints);

    uint32_t getDims() const { return m_constraints.numColumns(); }
    uint32_t getNumConstraints() const { return m_constraints.numRows(); }

    /// Flag words, read through XFilterConstraintFlags.
    const KQP::Vector<int>& getFlags() const { return m_flags; }
    const KQP::Vector<T>& getInDur() const { return m_inDur; }
    const KQP::Vector<T>& getOutDur() const { return m_outDur; }
    const KQP::Vector<T>& getFrms() const { return m_frms; }
    /// The targets, one row per blend constraint.
    const KQP::Matrix<T>& getConstraints() const { return m_constraints; }

    /// Copies blend constraint i out; target has d elements.
    void getConstraint(uint32_t i, int& flag, T& inDur, T& outDur, T& frame, KQP::Vector<T>& target) const;
    /// Writes blend constraint i; target has d elements.
    void setConstraint(uint32_t i, int flag, T inDur, T outDur, T frame, const KQP::Vector<T>& target);
    /// Copies five containers of the current sizes in.
    void setConstraints(const KQP::Vector<int>& flags, const KQP::Vector<T>& inDurs, const KQP::Vector<T>& outDurs,
                        const KQP::Vector<T>& frames, const KQP::Matrix<T>& targets);

    /// Writes the blend constraints in frame order into five containers of
    /// the current sizes; the set itself keeps its order. An empty set
    /// leaves them untouched.
    void sortConstraints(KQP::Vector<int>& flags, KQP::Vector<T>& inDurs, KQP::Vector<T>& outDurs,
                         KQP::Vector<T>& frames, KQP::Matrix<T>& targets) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;

private:
    KQP::Vector<int> m_flags;
    KQP::Vector<T> m_inDur;
    KQP::Vector<T> m_outDur;
    KQP::Vector<T> m_frms;
    KQP::Matrix<T> m_constraints;
};

extern template class XBlendingConstraints<float>;
extern template class XBlendingConstraints<double>;

} // namespace KQXMotionFilter
