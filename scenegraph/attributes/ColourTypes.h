#pragma once
/// \file
/// The compound types that describe how things look. sg::ColourAttribute:
/// "Red", "Green", "Blue" and "Opacity", floats with the compound's flags,
/// unbounded, opaque white when new.

#include "scenegraph/attributes/CompoundType.h"

namespace db {
class FloatAttribute;
} // namespace db

namespace sg {

class ColourAttribute;

class ColourAttributeDef : public CompoundTypeDef<ColourAttribute> {
public:
    ColourAttributeDef(const std::wstring& name, int flags, int units);
};

class ColourAttribute : public db::CompoundAttribute {
public:
    using Def = ColourAttributeDef;
    ColourAttribute(Def* def, db::CompositeAttribute* parent, bool loading);

    /// Assigns the four children in that order, each a recorded change.
    void setColour(float red, float green, float blue, float opacity);
    void getColour(float& red, float& green, float& blue, float& opacity) const;

    db::FloatAttribute* m_red = nullptr;
    db::FloatAttribute* m_green = nullptr;
    db::FloatAttribute* m_blue = nullptr;
    db::FloatAttribute* m_opacity = nullptr;

private:
    void destruct() override { this->~ColourAttribute(); }
};

} // namespace sg
