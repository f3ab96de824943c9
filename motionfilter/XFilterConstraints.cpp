/*
 * Stores a set of constraints and checks, searches, sorts and merges them for a curve fit.
 * setSize() has to come first, because the other operations, read() included, work within the
 * storage it installed. Values enter one at a time through setConstraint() or as text through
 * read(), both screened by refusal(), or in bulk through setConstraints(), which copies them as
 * they are. Sorting and merging both follow the index list from frameOrder() instead of moving
 * constraints about in place.
 */
#include "motionfilter/XFilterConstraints.h"

#include "motionfilter/FrameOrder.h"
#include "motionfilter/XFilterConstraintFlags.h"

#include <iostream>

namespace KQXMotionFilter {

template <class T>
void XFilterConstraints<T>::setSize(uint32_t dims, uint32_t numConstraints)
{
    // Each field is swapped with a fresh temporary because assignment copies into the existing
    // storage and cannot change its size. The old storage goes away with the temporary.
    KQP::Vector<int>(numConstraints, 0).swap(m_flags);
    KQP::Vector<T>(numConstraints, T(0)).swap(m_args);
    KQP::Vector<int>(numConstraints, 0).swap(m_ders);
    KQP::Vector<T>(numConstraints, T(0)).swap(m_wts);
    KQP::Vector<T>(numConstraints, T(0)).swap(m_frms);
    KQP::Matrix<T>(numConstraints, dims, T(0)).swap(m_constraints);
}

template <class T>
void XFilterConstraints<T>::getConstraint(uint32_t i, int& flag, T& arg, int& der, T& wt, T& frm,
                                          KQP::Vector<T>& value) const
{
    flag = m_flags[i];
    arg = m_args[i];
    der = m_ders[i];
    wt = m_wts[i];
    frm = m_frms[i];
    m_constraints.getRow(i, value);
}

template <class T>
const char* XFilterConstraints<T>::refusal(int flag, T arg, int der)
{
    if (der < 0 || der > MaxDerivativeOrder)
        return "the derivative order must be 0 to 3";
    // The mode is read whether or not the end-label bit is set. Flag 28 (binary 011100) gives 28
    // >> 3 = 3, so an argument of 1.5 is refused with it.
    const uint32_t mode = XFilterConstraintFlags(static_cast<uint32_t>(flag)).getReplaceSegmentMode();
    // Written as a negated range test so that a NaN argument, which fails both comparisons, is
    // refused too.
    if ((mode == 3 || mode == 4) && !(arg >= T(-1) && arg <= T(1)))
        return "a segment replaced by mode 3 or 4 needs an argument from -1 to 1";
    return nullptr;
}

template <class T>
bool XFilterConstraints<T>::setConstraint(uint32_t i, int flag, T arg, int der, T wt, T frm,
                                          const KQP::Vector<T>& value)
{
    if (const char* reason = refusal(flag, arg, der)) {
        std::cerr << "XFilterConstraints: constraint " << i << " refused: " << reason << std::endl;
        return false;
    }
    m_flags[i] = flag;
    m_args[i] = arg;
    m_ders[i] = der;
    m_wts[i] = wt;
    m_frms[i] = frm;
    m_constraints.setRow(i, value);
    return true;
}

template <class T>
void XFilterConstraints<T>::setConstraints(const KQP::Vector<int>& flags, const KQP::Vector<T>& args,
                                           const KQP::Vector<int>& ders, const KQP::Vector<T>& wts,
                                           const KQP::Vector<T>& frms, const KQP::Matrix<T>& constraints)
{
    m_flags = flags;
    m_args = args;
    m_ders = ders;
    m_wts = wts;
    m_frms = frms;
    m_constraints = constraints;
}

template <class T>
int XFilterConstraints<T>::findConstraint(T frame) const
{
    for (uint32_t i = 0; i < m_frms.size(); ++i)
        if (m_frms[i] == frame)
            return static_cast<int>(i);
    return -1;
}

template <class T>
void XFilterConstraints<T>::findHardConstraints(int der, KQP::Vector<int>& indices) const
{
    // A weight of exactly 0 does not count as hard.
    const auto isHard = [&](uint32_t i) { return m_ders[i] == der && m_wts[i] < T(0); };
    uint32_t count = 0;
    for (uint32_t i = 0; i < getNumConstraints(); ++i)
        count += isHard(i) ? 1u : 0u;
    // The matches are counted first because the vector gets its size at construction; the swap at
    // the end then replaces the caller's vector whatever its size was.
    KQP::Vector<int> found(count);
    uint32_t k = 0;
    for (uint32_t i = 0; i < getNumConstraints(); ++i)
        if (isHard(i))
            found[k++] = static_cast<int>(i);
    indices.swap(found);
}

template <class T>
void XFilterConstraints<T>::sortConstraints(KQP::Vector<int>& flags, KQP::Vector<T>& args, KQP::Vector<int>& ders,
                                            KQP::Vector<T>& wts, KQP::Vector<T>& frms,
                                            KQP::Matrix<T>& constraints) const
{
    const KQP::Vector<uint32_t> order = frameOrder(m_frms);
    gatherInOrder(order, m_flags, flags);
    gatherInOrder(order, m_args, args);
    gatherInOrder(order, m_ders, ders);
    gatherInOrder(order, m_wts, wts);
    gatherInOrder(order, m_frms, frms);
    gatherInOrder(order, m_constraints, constraints);
}

template <class T>
void XFilterConstraints<T>::sortConstraints()
{
    // The copy supplies containers of the right sizes and keeps the gathering from overwriting
    // fields it still has to read. The assignment back fits for the same reason.
    XFilterConstraints sorted(*this);
    sortConstraints(sorted.m_flags, sorted.m_args, sorted.m_ders, sorted.m_wts, sorted.m_frms,
                    sorted.m_constraints);
    *this = sorted;
}

template <class T>
void XFilterConstraints<T>::makeConstraints(const KQP::Matrix<T>& data, T startFrame, T endFrame, int flag,
                                            KQP::Vector<int>& flags, KQP::Vector<T>& args,
                                            KQP::Vector<int>& ders, KQP::Vector<T>& wts, KQP::Vector<T>& frms,
                                            KQP::Matrix<T>& constraints) const
{
    const uint32_t samples = data.numRows();
    const uint32_t dims = data.numColumns();
    // The next free output row, shared by both lambdas, so samples and constraints interleave
    // without gaps.
    uint32_t k = 0;
    const auto putSample = [&](uint32_t s, T frame) {
        flags[k] = flag;
        args[k] = T(0);
        ders[k] = 0;
        wts[k] = T(1);
        frms[k] = frame;
        for (uint32_t c = 0; c < dims; ++c)
            constraints.element(k, c) = data.element(s, c);
        ++k;
    };

    if (getNumConstraints() == 0) {
        if (samples == 0)
            return;
        KQP::Vector<T> sampleFrames(samples);
        sampleFrames.setLinearRange(startFrame, endFrame);
        for (uint32_t s = 0; s < samples; ++s)
            putSample(s, sampleFrames[s]);
        return;
    }

    // Merges two ordered sequences. With samples at frames 0, 5 and 10 and constraints at 5 and
    // 12, the output frames are 0, 5 (constraint), 5 (sample), 10, 12.
    const KQP::Vector<uint32_t> order = frameOrder(m_frms);
    uint32_t next = 0;
    const auto putConstraint = [&]() {
        const uint32_t i = order[next++];
        flags[k] = m_flags[i];
        args[k] = m_args[i];
        ders[k] = m_ders[i];
        wts[k] = m_wts[i];
        frms[k] = m_frms[i];
        for (uint32_t c = 0; c < dims; ++c)
            constraints.element(k, c) = m_constraints.element(i, c);
        ++k;
    };
    // With one sample this divides by zero, so the loop takes startFrame directly for s == 0
    // instead of multiplying the step by 0, which could give NaN. That single sample therefore
    // sits at startFrame here, not at endFrame as in the branch above.
    const T step = (endFrame - startFrame) / static_cast<T>(samples - 1);
    for (uint32_t s = 0; s < samples; ++s) {
        const T frame = s == 0 ? startFrame : startFrame + static_cast<T>(s) * step;
        while (next < order.size() && frame >= m_frms[order[next]])
            putConstraint();
        putSample(s, frame);
    }
    // Constraints later than the last sample, or all of them when there are no samples.
    while (next < order.size())
        putConstraint();
}

template <class T>
bool XFilterConstraints<T>::read(std::istream& in)
{
    if (!readRecords(in, getNumConstraints(), m_flags, m_args, m_ders, m_wts, m_frms, m_constraints))
        return false;
    // Checks the members after they have been filled, so a refusal here does not bring back the
    // values held before the call.
    for (uint32_t i = 0; i < getNumConstraints(); ++i)
        if (const char* reason = refusal(m_flags[i], m_args[i], m_ders[i])) {
            std::cerr << "XFilterConstraints: constraint " << i << " refused: " << reason << std::endl;
            return false;
        }
    return true;
}

template <class T>
bool XFilterConstraints<T>::write(std::ostream& out, const std::string& indent) const
{
    return writeRecords(out, indent, getNumConstraints(), m_flags, m_args, m_ders, m_wts, m_frms, m_constraints);
}

// The member definitions live in this source file and the header declares these two instantiations
// extern, so another element type needs its own line here and in the header.
template class XFilterConstraints<float>;
template class XFilterConstraints<double>;

} // namespace KQXMotionFilter
