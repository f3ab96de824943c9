#pragma once
/// \file
/// KQX::SceneTimeRestorer: sets a scene's time back to its value at
/// construction, however the work that moves it ends (sampling a motion
/// over the scene's range, for one).

#include "core/objects/XAttribute.h"

#include <utility>

namespace KQX {

class SceneTimeRestorer {
public:
    explicit SceneTimeRestorer(XAttribute time) : m_time(std::move(time)), m_saved(m_time.Float()) {}
    ~SceneTimeRestorer() { m_time.SetFloat(m_saved); }
    SceneTimeRestorer(const SceneTimeRestorer&) = delete;
    SceneTimeRestorer& operator=(const SceneTimeRestorer&) = delete;

private:
    XAttribute m_time;
    float m_saved;
};

} // namespace KQX
