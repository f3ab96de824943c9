#pragma once
/// \file
/// Weak references without reference counting: sg::WeakAnchor<Target> lives
/// inside the object it stands for and lists every sg::WeakHandle<Target>
/// bound to it; when the anchor is destroyed it empties them all. A handle
/// never keeps its target alive, never dangles, and tells by hasAnchor()
/// whether the target is still there. The scene graph instantiates the pair
/// for nodes (NodeHandle.h) and for attributes (AttributeHandle.h).
///
/// The handle array keeps no order: removing a handle searches from the
/// front, and the last entry moves into the hole. One thread; a handle must
/// not be destroyed on one thread while its target dies on another.

#include <cstdint>
#include <vector>

namespace sg {

template <typename Target>
class WeakHandle;

template <typename Target>
class WeakAnchor {
public:
    using Handle = WeakHandle<Target>;

    /// An anchor of `target` with no handle.
    explicit WeakAnchor(Target& target) : m_target(target) {}
    /// The same, with room reserved for `count` handles.
    WeakAnchor(Target& target, std::uint32_t count) : m_target(target) { m_handles.reserve(count); }
    WeakAnchor(const WeakAnchor&) = delete;
    WeakAnchor& operator=(const WeakAnchor&) = delete;
    /// Empties every registered handle, in array order.
    virtual ~WeakAnchor()
    {
        for (Handle* handle : m_handles)
            handle->m_anchor = nullptr;
    }

    /// The object this anchor stands for.
    Target& getRef() const { return m_target; }
    /// Appends `handle` to the array, with no check for duplicates; the
    /// handle's own anchor pointer is left alone.
    void addHandle(Handle& handle) { m_handles.push_back(&handle); }
    /// The registered handles, in array order.
    const std::vector<Handle*>& getHandles() const { return m_handles; }

private:
    friend class WeakHandle<Target>;

    /// Removes the first entry that is `handle`: the last entry takes its
    /// place. Nothing when it is not registered.
    void removeHandle(Handle& handle)
    {
        const std::size_t count = m_handles.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (m_handles[i] == &handle) {
                m_handles[i] = m_handles[count - 1];
                m_handles.pop_back();
                return;
            }
        }
    }

    Target& m_target;
    std::vector<Handle*> m_handles;
};

template <typename Target>
class WeakHandle {
public:
    using Anchor = WeakAnchor<Target>;

    /// An empty handle.
    WeakHandle() = default;
    /// Bound to the other's anchor (registered there) when it has one.
    WeakHandle(const WeakHandle& other) : m_anchor(other.m_anchor)
    {
        if (m_anchor)
            m_anchor->addHandle(*this);
    }
    /// Leaves the anchor's array when bound.
    virtual ~WeakHandle()
    {
        if (m_anchor)
            m_anchor->removeHandle(*this);
    }
    /// Leaves the current anchor, then binds to the other's. No result, so
    /// assignments do not chain. Self-assignment leaves the handle bound and
    /// registered once.
    void operator=(const WeakHandle& other)
    {
        if (m_anchor)
            m_anchor->removeHandle(*this);
        m_anchor = other.m_anchor;
        if (m_anchor)
            m_anchor->addHandle(*this);
    }

    /// Leaves the current anchor and binds to `anchor`.
    void setAnchor(Anchor& anchor)
    {
        if (m_anchor)
            m_anchor->removeHandle(*this);
        m_anchor = &anchor;
        m_anchor->addHandle(*this);
    }
    /// Leaves the anchor and becomes empty; an empty handle stays empty.
    void unsetAnchor()
    {
        if (!m_anchor)
            return;
        m_anchor->removeHandle(*this);
        m_anchor = nullptr;
    }
    /// True while the target lives and the handle is bound to it.
    bool hasAnchor() const { return m_anchor != nullptr; }
    /// The target, or null for an empty handle.
    Target* getRef() const { return m_anchor ? &m_anchor->getRef() : nullptr; }

private:
    friend class WeakAnchor<Target>;

    Anchor* m_anchor = nullptr;
};

} // namespace sg
