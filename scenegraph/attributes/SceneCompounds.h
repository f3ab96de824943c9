#pragma once
/// \file
/// The compound types of the scene's own members "RenderSettings"
/// (sg::RenderSettingsAttribute) and "Debug" (sg::DebugAttribute). They
/// have no members yet: the render settings and debug switches arrive with
/// the scene settings attribute types.

#include "database/attributes/CompoundAttribute.h"
#include "database/attributes/CompoundAttributeDef.h"

#include <string>

namespace sg {

class RenderSettingsAttributeDef : public db::CompoundAttributeDef {
public:
    explicit RenderSettingsAttributeDef(const std::wstring& name, int flags = 0, int units = 0);
    /// A RenderSettingsAttribute, in `memory` when given, else allocated.
    db::Attribute* makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class RenderSettingsAttribute : public db::CompoundAttribute {
public:
    RenderSettingsAttribute(RenderSettingsAttributeDef* def, db::CompositeAttribute* parent, bool loading);

private:
    void destruct() override { this->~RenderSettingsAttribute(); }
};

class DebugAttributeDef : public db::CompoundAttributeDef {
public:
    explicit DebugAttributeDef(const std::wstring& name, int flags = 0, int units = 0);
    /// A DebugAttribute, in `memory` when given, else allocated.
    db::Attribute* makeAttribute(db::CompositeAttribute* parent, void* memory, bool loading) override;
    unsigned getClassSize() const override;
};

class DebugAttribute : public db::CompoundAttribute {
public:
    DebugAttribute(DebugAttributeDef* def, db::CompositeAttribute* parent, bool loading);

private:
    void destruct() override { this->~DebugAttribute(); }
};

} // namespace sg
