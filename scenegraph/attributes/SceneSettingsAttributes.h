#pragma once
/// \file
/// The compound types of scene-wide settings:
/// - sg::RenderSettingsAttribute, the scene's "RenderSettings": parallel
///   arrays with one entry per viewport, "ViewportCamera" (cameras),
///   "ViewportDisplayMode" ("Normal", "XRay") and "ViewportHeadsUpMode"
///   ("None", "Standard", "Detailed"), all with flags 0;
/// - sg::DebugAttribute, the scene's "Debug": no children, one word of its
///   own that nothing reads yet;
/// - sg::PluginAttribute, an entry of the scene settings' plug-in list:
///   "Filename" (the compound's flags) and "LoadOnStartup" (flags 0).

#include "scenegraph/attributes/CompoundType.h"

#include <cstdint>

namespace db {
class BoolAttribute;
class EnumArrayAttribute;
class StringAttribute;
} // namespace db

namespace sg {

class CameraNode;
class DebugAttribute;
class PluginAttribute;
class RenderSettingsAttribute;

class RenderSettingsAttributeDef : public CompoundTypeDef<RenderSettingsAttribute> {
public:
    RenderSettingsAttributeDef(const std::wstring& name, int flags, int units);
};

class RenderSettingsAttribute : public db::CompoundAttribute {
public:
    using Def = RenderSettingsAttributeDef;
    RenderSettingsAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::PointerArray<CameraNode>* m_viewportCamera = nullptr;
    db::EnumArrayAttribute* m_viewportDisplayMode = nullptr;
    db::EnumArrayAttribute* m_viewportHeadsUpMode = nullptr;

private:
    void destruct() override { this->~RenderSettingsAttribute(); }
};

class DebugAttributeDef : public CompoundTypeDef<DebugAttribute> {
public:
    DebugAttributeDef(const std::wstring& name, int flags);
};

class DebugAttribute : public db::CompoundAttribute {
public:
    using Def = DebugAttributeDef;
    DebugAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    std::uint32_t m_word = 0;

private:
    void destruct() override { this->~DebugAttribute(); }
};

class PluginAttributeDef : public CompoundTypeDef<PluginAttribute> {
public:
    PluginAttributeDef(const std::wstring& name, int flags);
};

class PluginAttribute : public db::CompoundAttribute {
public:
    using Def = PluginAttributeDef;
    PluginAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    db::StringAttribute* m_filename = nullptr;
    db::BoolAttribute* m_loadOnStartup = nullptr;

private:
    void destruct() override { this->~PluginAttribute(); }
};

} // namespace sg
