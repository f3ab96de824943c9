/*
 * Holds blend constraints as five parallel containers in which index i, or row i of the matrix,
 * describes one constraint. setSize() fixes the shape first; the setters, the sorted copy and the
 * text functions then work within that storage. Sorting and text go through the shared helpers,
 * which receive the containers side by side so that each record stays together.
 */
#include "motionfilter/XBlendingConstraints.h"

#include "motionfilter/FrameOrder.h"

namespace KQXMotionFilter {

template <class T>
void XBlendingConstraints<T>::setSize(uint32_t dims, uint32_t numConstraints)
{
    // Fresh storage is swapped in because assigning a vector copies values and never resizes, so
    // it could not change the count. The matrix takes rows first: dims 3 with 2 constraints gives
    // 2 rows of 3.
    KQP::Vector<int>(numConstraints, 0).swap(m_flags);
    KQP::Vector<T>(numConstraints, T(0)).swap(m_inDur);
    KQP::Vector<T>(numConstraints, T(0)).swap(m_outDur);
    KQP::Vector<T>(numConstraints, T(0)).swap(m_frms);
    KQP::Matrix<T>(numConstraints, dims, T(0)).swap(m_constraints);
}

template <class T>
void XBlendingConstraints<T>::getConstraint(uint32_t i, int& flag, T& inDur, T& outDur, T& frame,
                                            KQP::Vector<T>& target) const
{
    flag = m_flags[i];
    inDur = m_inDur[i];
    outDur = m_outDur[i];
    frame = m_frms[i];
    m_constraints.getRow(i, target);
}

template <class T>
void XBlendingConstraints<T>::setConstraint(uint32_t i, int flag, T inDur, T outDur, T frame,
                                            const KQP::Vector<T>& target)
{
    m_flags[i] = flag;
    m_inDur[i] = inDur;
    m_outDur[i] = outDur;
    m_frms[i] = frame;
    m_constraints.setRow(i, target);
}

template <class T>
void XBlendingConstraints<T>::setConstraints(const KQP::Vector<int>& flags, const KQP::Vector<T>& inDurs,
                                             const KQP::Vector<T>& outDurs, const KQP::Vector<T>& frames,
                                             const KQP::Matrix<T>& targets)
{
    m_flags = flags;
    m_inDur = inDurs;
    m_outDur = outDurs;
    m_frms = frames;
    m_constraints = targets;
}

template <class T>
void XBlendingConstraints<T>::sortConstraints(KQP::Vector<int>& flags, KQP::Vector<T>& inDurs,
                                              KQP::Vector<T>& outDurs, KQP::Vector<T>& frames,
                                              KQP::Matrix<T>& targets) const
{
    // One permutation taken from the frames drives all five copies, which keeps each record whole:
    // frames 5, 2, 9 give the order 1, 0, 2.
    const KQP::Vector<uint32_t> order = frameOrder(m_frms);
    gatherInOrder(order, m_flags, flags);
    gatherInOrder(order, m_inDur, inDurs);
    gatherInOrder(order, m_outDur, outDurs);
    gatherInOrder(order, m_frms, frames);
    gatherInOrder(order, m_constraints, targets);
}

template <class T>
bool XBlendingConstraints<T>::read(std::istream& in)
{
    // The argument order is the column order of the text and must match write(). A failed read
    // leaves earlier records overwritten.
    return readRecords(in, getNumConstraints(), m_flags, m_inDur, m_outDur, m_frms, m_constraints);
}

template <class T>
bool XBlendingConstraints<T>::write(std::ostream& out, const std::string& indent) const
{
    return writeRecords(out, indent, getNumConstraints(), m_flags, m_inDur, m_outDur, m_frms, m_constraints);
}

template class XBlendingConstraints<float>;
template class XBlendingConstraints<double>;

} // namespace KQXMotionFilter
