#pragma once
/// \file
/// kqc::TransformTarget and kqc::TransformSource: a stream of target
/// transforms a client feeds to a task controller. The runtime only reads a
/// source; no part of the program creates one.

#include "numerics/Math3D.h"

#include <cstdint>

namespace kqc {

/// A client's stream of desired frames.
struct TransformSource {
    /// What a target does with the source.
    enum Kind { Nothing = 0, EveryStep = 1, Once = 2, Release = 4 };
    int kind = Nothing;
    /// 1 when `poses` is present.
    std::uint8_t hasPoses = 0;
    /// Desired frames; the target reads the element at its frame index.
    const KQP::Matrix34* frames = nullptr;
    /// Poses of the controlled body, read only when hasPoses is 1.
    const KQP::Matrix34* poses = nullptr;
};

class TransformTarget {
public:
    TransformTarget(const TransformTarget&) = delete;
    TransformTarget& operator=(const TransformTarget&) = delete;
    virtual ~TransformTarget() = default;

    virtual void setEnabled(std::uint8_t enabled) { m_enabled = enabled; }
    /// With a source array and 0 <= index < count, the source becomes
    /// sources[index]; a frame index >= 0 replaces the current one.
    virtual void selectSource(int index, int frameIndex);
    virtual void setSource(TransformSource* source, int frameIndex)
    {
        m_source = source;
        m_frameIndex = frameIndex;
    }
    /// Stores the array (not copied) and its count.
    virtual void setSources(TransformSource** sources, int count)
    {
        m_sources = sources;
        m_sourceCount = count;
    }
    virtual void beforeApply() {}
    virtual void applySource() = 0;
    virtual void afterApply() {}
    virtual void endSources() {}

    int getTargetKind() const { return m_kind; }
    bool isEnabled() const { return m_enabled != 0; }
    TransformSource* getSource() const { return m_source; }
    int getFrameIndex() const { return m_frameIndex; }

protected:
    explicit TransformTarget(int kind) : m_kind(kind) {}

    int m_kind;
    std::uint8_t m_enabled = 0;
    TransformSource* m_source = nullptr;
    int m_frameIndex = 0;
    TransformSource** m_sources = nullptr;
    int m_sourceCount = 0;
};

inline void TransformTarget::selectSource(int index, int frameIndex)
{
    if (m_sources == nullptr || index < 0 || index >= m_sourceCount)
        return;
    m_source = m_sources[index];
    if (frameIndex >= 0)
        m_frameIndex = frameIndex;
}

} // namespace kqc
