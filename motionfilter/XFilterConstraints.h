#pragma once
/// \file
/// XFilterConstraints<T>: the constraints an extractor's fitted curve must
/// respect. Constraint i ties a frame to a value of the curve, or of one of
/// its derivatives, with a weight: a positive weight makes it a soft data
/// point, a negative one a hard constraint that the fit passes through
/// exactly. The fields are parallel arrays and one matrix of n rows (the
/// constraints) by d columns (the dimensions).
///
/// Sizes follow the numeric containers: setSize() installs new storage
/// (zeroed); assignment and the filling operations copy values into the
/// existing storage and never resize, so their arguments must have the
/// current sizes. Indices are not checked.
///
/// Text: one line per constraint, "flag arg der weight frame v1 ... vd",
/// with no key and no count; read() needs the set sized first and reports
/// through its result (and the reason of a refused constraint on std::cerr).

#include "motionfilter/XSerializer.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>

namespace KQXMotionFilter {

template <class T>
class XFilterConstraints : public XSerializer {
public:
    /// No constraints, no dimensions.
    XFilterConstraints() = default;
    /// Deep copy.
    XFilterConstraints(const XFilterConstraints&) = default;
    /// Copies every field's values into the existing storage (same n and d).
    XFilterConstraints& operator=(const XFilterConstraints&) = default;

    /// New zeroed storage for numConstraints constraints of dims dimensions.
    void setSize(uint32_t dims, uint32_t numConstraints);

    uint32_t getDims() const { return m_constraints.numColumns(); }
    uint32_t getNumConstraints() const { return m_constraints.numRows(); }

    const KQP::Vector<int>& getFlags() const { return m_flags; }
    const KQP::Vector<T>& getArgs() const { return m_args; }
    const KQP::Vector<int>& getDers() const { return m_ders; }
    const KQP::Vector<T>& getWts() const { return m_wts; }
    const KQP::Vector<T>& getFrms() const { return m_frms; }
    const KQP::Matrix<T>& getConstraints() const { return m_constraints; }

    /// Copies constraint i out; value has d elements.
    void getConstraint(uint32_t i, int& flag, T& arg, int& der, T& wt, T& frm, KQP::Vector<T>& value) const;
    /// The highest derivative order a constraint may tie (the curves are
    /// at most cubic).
    static constexpr int MaxDerivativeOrder = 3;
    /// Why a constraint's flag, argument and derivative order are refused,
    /// or null: an order outside 0 to 3; a segment replaced by mode 3 or 4
    /// (hold and ramp, exponential) whose argument is outside [-1, 1] or not
    /// a number. read() refuses such a text, setConstraint() such values.
    static const char* refusal(int flag, T arg, int der);
    /// Writes constraint i (value has d elements); refuses (false, the
    /// reason on std::cerr, nothing changed) what refusal() names.
    bool setConstraint(uint32_t i, int flag, T arg, int der, T wt, T frm, const KQP::Vector<T>& value);
    /// Copies six containers of the current sizes in.
    void setConstraints(const KQP::Vector<int>& flags, const KQP::Vector<T>& args, const KQP::Vector<int>& ders,
                        const KQP::Vector<T>& wts, const KQP::Vector<T>& frms, const KQP::Matrix<T>& constraints);

    /// Index of the first constraint, in stored order, whose frame equals
    /// frame exactly; -1 when there is none.
    int findConstraint(T frame) const;
    /// indices is replaced by the indices, in stored order, of the
    /// constraints of derivative order der whose weight is below 0.
    void findHardConstraints(int der, KQP::Vector<int>& indices) const;

    /// Writes the constraints in frame order into six containers of the
    /// current sizes; the set is unchanged. An empty set leaves them untouched.
    void sortConstraints(KQP::Vector<int>& flags, KQP::Vector<T>& args, KQP::Vector<int>& ders,
                         KQP::Vector<T>& wts, KQP::Vector<T>& frms, KQP::Matrix<T>& constraints) const;
    /// Puts the set's own constraints in frame order.
    void sortConstraints();

    /// Merges sampled data (r rows of d values, frames evenly from startFrame
    /// to endFrame) with the constraints in frame order into six outputs of
    /// r + n entries. Samples get the given flag, argument 0, derivative
    /// order 0 and weight 1; a constraint goes before the first sample whose
    /// frame is not below its own, and after the last sample when there is
    /// none. Without constraints the outputs are the samples, a single
    /// sample at endFrame.
    void makeConstraints(const KQP::Matrix<T>& data, T startFrame, T endFrame, int flag, KQP::Vector<int>& flags,
                         KQP::Vector<T>& args, KQP::Vector<int>& ders, KQP::Vector<T>& wts, KQP::Vector<T>& frms,
                         KQP::Matrix<T>& constraints) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;

private:
    KQP::Vector<int> m_flags;
    KQP::Vector<T> m_args;
    KQP::Vector<int> m_ders;
    KQP::Vector<T> m_wts;
    KQP::Vector<T> m_frms;
    KQP::Matrix<T> m_constraints;
};

extern template class XFilterConstraints<float>;
extern template class XFilterConstraints<double>;

} // namespace KQXMotionFilter
