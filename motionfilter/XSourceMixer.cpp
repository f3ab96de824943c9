/*
 * Mixes the source joints of each frame into one track by normalised weights, and separately
 * cross-fades target values into a track that the caller passes. The mix reads X and the weights
 * and overwrites WX, so compute() has to run again after either changes. Blending works through
 * the constraints in turn, each on rows the earlier ones may already have changed, so their order
 * matters where windows overlap.
 */
#include "motionfilter/XSourceMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KQXMotionFilter {

template <class T>
void XSourceMixer<T>::setSize(uint32_t numFrames, uint32_t numSources)
{
    KQP::Matrix<T>(numFrames, 3 * numSources, T(0)).swap(m_X);
    KQP::Vector<T>(numSources, T(0)).swap(m_weights);
    KQP::Matrix<T>(numFrames, 3, T(0)).swap(m_WX);
    m_names.resize(numSources);
}

template <class T>
void XSourceMixer<T>::setWeights(const KQP::Vector<T>& w)
{
    // The sum covers the whole of w, even entries beyond the number of sources. Weights 1 and 3
    // become 0.25 and 0.75.
    const T total = w.sum();
    const uint32_t count = std::min(w.size(), m_weights.size());
    for (uint32_t s = 0; s < count; ++s)
        m_weights[s] = w[s] / total;
}

template <class T>
bool XSourceMixer<T>::findNamesIn(const std::vector<std::string>& list, KQP::Vector<int>& indices) const
{
    const uint32_t n = static_cast<uint32_t>(std::min(list.size(), m_names.size()));
    if (n == 0)
        return false;
    // Hits are packed from the front, so entry k need not belong to name k once a name is missing.
    // With list a, b, c and names x, c the result is 2, -1 and the answer is false.
    KQP::Vector<int> found(n, -1);
    uint32_t count = 0;
    for (const std::string& name : m_names) {
        const auto at = std::find(list.begin(), list.end(), name);
        // More matches than entries can only come from repeated names.
        if (at != list.end() && count < n)
            found[count++] = static_cast<int>(at - list.begin());
    }
    indices.swap(found);
    return count == n;
}

template <class T>
void XSourceMixer<T>::compute()
{
    const uint32_t sources = getNumSources();
    if (sources == 1) {
        m_WX = m_X;
        return;
    }
    for (uint32_t r = 0; r < m_X.numRows(); ++r) {
        T mix[3] = {T(0), T(0), T(0)};
        for (uint32_t s = 0; s < sources; ++s)
            for (uint32_t c = 0; c < 3; ++c)
                mix[c] += m_weights[s] * m_X.element(r, 3 * s + c);
        m_WX.setRow(r, mix);
    }
}

namespace {

/// x truncated toward zero as a row position, clipped to [-1, rows]: the
/// positions just outside the track stand for everything beyond it.
template <class T>
int64_t clippedRow(T x, uint32_t rows)
{
    // Both limits are tested before the cast, because converting a floating-point value outside
    // the integer's range is undefined. NaN would pass both tests, so blend() filters it out
    // first.
    if (x <= T(-1))
        return -1;
    if (x >= static_cast<T>(rows))
        return rows;
    return static_cast<int64_t>(x);
}

/// row r of track = a × row r + (1 − a) × value.
template <class T>
void mixRow(KQP::Matrix<T>& track, int64_t r, T a, const KQP::Matrix<T>& values, uint32_t i)
{
    const auto row = static_cast<uint32_t>(r);
    for (uint32_t c = 0; c < 3; ++c)
        track.element(row, c) = a * track.element(row, c) + (T(1) - a) * values.element(i, c);
}

} // namespace

template <class T>
void XSourceMixer<T>::blend(KQP::Matrix<T>& track, const KQP::Vector<T>& inDurs, const KQP::Vector<T>& outDurs,
                            const KQP::Vector<T>& frames, const KQP::Matrix<T>& values) const
{
    const uint32_t rows = track.numRows();
    const int64_t lastRow = static_cast<int64_t>(rows) - 1;
    for (uint32_t i = 0; i < frames.size(); ++i) {
        const T f = frames[i];
        const T inDur = inDurs[i];
        const T outDur = outDurs[i];
        if (std::isnan(f) || std::isnan(inDur) || std::isnan(outDur))
            continue;
        const T t0 = f - inDur;
        const T t1 = f + outDur;
        const int64_t fi = clippedRow(f, rows);
        const int64_t first = t0 > T(0) ? clippedRow(t0, rows) : 0;
        const int64_t last = static_cast<T>(lastRow) > t1 ? clippedRow(t1, rows) : lastRow;
        // A window whose ends truncate to the same row changes nothing, for example f = 5 with
        // both durations 0.
        if (first == last)
            continue;

        if (inDur > T(0)) {
            for (int64_t r = std::max<int64_t>(first, 0); r <= std::min(fi, lastRow); ++r) {
                // The start row is truncated and can lie before t0, where the clamp keeps it
                // unchanged. With f = 10 and inDur = 4, t0 is 6: row 8 gets s = 0.5 and row 10
                // gets s = 1, which is the value itself.
                const T s = std::max(T(0), (static_cast<T>(r) - t0) / inDur);
                mixRow(track, r, T(1) - s, values, i);
            }
        } else if (f == static_cast<T>(fi) && fi >= 0 && fi <= lastRow) {
            // Without a fade-in, only a constraint exactly on a row replaces that row; a
            // fractional f has no row to set.
            mixRow(track, fi, T(0), values, i);
        }
        if (outDur > T(0)) {
            // Starting at fi + 1 keeps the constraint's own row from being mixed twice. With f =
            // 10 and outDur = 4, row 12 keeps half of the track and row 14 all of it.
            for (int64_t r = std::max<int64_t>(fi + 1, 0); r <= std::min(last, lastRow); ++r)
                mixRow(track, r, (static_cast<T>(r) - f) / outDur, values, i);
        }
    }
}

template <class T>
bool XSourceMixer<T>::read(std::istream& in)
{
    return readRecords(in, getNumSources(), m_names, m_weights);
}

template <class T>
bool XSourceMixer<T>::write(std::ostream& out, const std::string& indent) const
{
    return writeRecords(out, indent, getNumSources(), m_names, m_weights);
}

template class XSourceMixer<float>;
template class XSourceMixer<double>;

} // namespace KQXMotionFilter
