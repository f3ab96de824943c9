#pragma once
/// \file
/// XSourceMixer<T>: the sampled world positions of several source joints
/// over the frames of a clip, one weight and one name per source, mixed into
/// one three-dimensional track (the weighted sum of the sources, frame by
/// frame); and the cross-fade of blend targets into a track.
///
/// Layout: X has one row per frame and three columns per source (source j
/// in columns 3j, 3j + 1, 3j + 2); WX, the mix, one row per frame and three
/// columns. Sizes follow the numeric containers: setSize() installs new
/// (zeroed) storage, the setters and assignment copy into the existing one.
///
/// Text: one line per source, "name weight", with no key and no count;
/// read() needs the mixer sized first and reports only through its result.

#include "motionfilter/XSerializer.h"

#include "numerics/dense/Matrix.h"
#include "numerics/dense/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace KQXMotionFilter {

template <class T>
class XSourceMixer : public XSerializer {
public:
    /// No frames, no sources.
    XSourceMixer() = default;
    /// Copies every member with its size.
    XSourceMixer(const XSourceMixer&) = default;
    /// Copies the numeric members' values into the existing storage and the
    /// names as a whole.
    XSourceMixer& operator=(const XSourceMixer&) = default;

    /// New zeroed storage for numFrames frames of numSources sources; the
    /// names are resized (existing ones kept, new ones empty).
    void setSize(uint32_t numFrames, uint32_t numSources);
    /// True when the mixer was never sized for a source.
    bool isEmpty() const { return m_weights.isEmpty(); }
    uint32_t getNumFrames() const { return m_WX.numRows(); }
    uint32_t getNumSources() const { return m_weights.size(); }

    KQP::Matrix<T>& getX() { return m_X; }
    const KQP::Matrix<T>& getX() const { return m_X; }
    /// Copies a matrix of X's size into X.
    void setX(const KQP::Matrix<T>& x) { m_X = x; }
    /// Copies source j's block of X (from row 0, column 3j) into track; the
    /// track's size decides how much, normally frames x 3.
    void getX(uint32_t source, KQP::Matrix<T>& track) const { m_X.getSubMatrix(0, 3 * source, track); }
    /// Writes the whole of track (frames x 3) as source j's block of X.
    void setX(uint32_t source, const KQP::Matrix<T>& track) { m_X.setSubMatrix(0, 3 * source, track); }

    KQP::Matrix<T>& getWX() { return m_WX; }
    const KQP::Matrix<T>& getWX() const { return m_WX; }
    KQP::Vector<T>& getWeights() { return m_weights; }
    const KQP::Vector<T>& getWeights() const { return m_weights; }
    std::vector<std::string>& getNames() { return m_names; }
    const std::vector<std::string>& getNames() const { return m_names; }

    /// Weight s = w[s] / (sum of w), one entry per source; a zero sum is the
    /// caller's to avoid.
    void setWeights(const KQP::Vector<T>& w);

    /// indices is replaced by the list positions of the mixer's names (the
    /// first equal entry of each, names not found passed over), for
    /// n = min(list size, number of names) entries. True when n names were
    /// found; false, with indices unchanged, when n is 0.
    bool findNamesIn(const std::vector<std::string>& list, KQP::Vector<int>& indices) const;

    /// WX from X: with two sources or more, each row is the weighted sum of
    /// the sources' rows; with one source a copy of X (its weight unused).
    void compute();

    /// Cross-fades constraint values into track (rows x 3) in place, for each
    /// constraint in index order: around frame f the rows from f - inDur to
    /// f blend in towards the value, the rows after f out to f + outDur blend
    /// back; the value's weight is 1 only at an integral f and falls linearly
    /// to 0 at both ends. A later constraint blends over earlier ones. Only
    /// rows inside the track are read or written: the part of a window outside
    /// it is clipped. The mixer's own members are not used.
    void blend(KQP::Matrix<T>& track, const KQP::Vector<T>& inDurs, const KQP::Vector<T>& outDurs,
               const KQP::Vector<T>& frames, const KQP::Matrix<T>& values) const;

    bool read(std::istream& in) override;
    bool write(std::ostream& out, const std::string& indent) const override;

private:
    KQP::Vector<T> m_weights;
    KQP::Matrix<T> m_X;
    KQP::Matrix<T> m_WX;
    std::vector<std::string> m_names;
};

extern template class XSourceMixer<float>;
extern template class XSourceMixer<double>;

} // namespace KQXMotionFilter
