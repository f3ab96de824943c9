/*
 * Makes a dynamic attribute of the same family and shape as a given one, working from its
 * definition alone. A table holds one maker for each supported kind; each maker tries its own cast
 * on the definition and gives null when the cast does, so the first maker that fits decides the
 * type.
 */
#include "database/attributes/DynamicAttributeCopy.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"

namespace db {

namespace {

/// A new `Dynamic` made from `def` when it is not null.
template <typename Dynamic, typename Def>
Attribute* copyFrom(Def* def)
{
    // The null test is what turns a failed cast into "not this kind"; without it, *def would
    // dereference null for every maker that does not match.
    return def ? new Dynamic(*def, nullptr, false) : nullptr;
}

} // namespace

// The source's current value is not read here, so a caller who wants it in the copy has to
// transfer it. The result is allocated with new and returned as a plain pointer, so it is the
// caller's to own.
Attribute* makeDynamicCopy(Attribute& source)
{
    AttributeDef& def = source.getDef();
    // The lambdas capture nothing and so convert to plain function pointers, which lets makers of
    // different types share one array. A new family needs a line here for each shape.
    Attribute* (*const makers[])(AttributeDef&) = {
        [](AttributeDef& d) { return copyFrom<DynamicIntAttribute>(d.asInt()); },
        [](AttributeDef& d) { return copyFrom<DynamicIntArrayAttribute>(d.asIntArray()); },
        [](AttributeDef& d) { return copyFrom<DynamicFloatAttribute>(d.asFloat()); },
        [](AttributeDef& d) { return copyFrom<DynamicFloatArrayAttribute>(d.asFloatArray()); },
        [](AttributeDef& d) { return copyFrom<DynamicDoubleAttribute>(d.asDouble()); },
        [](AttributeDef& d) { return copyFrom<DynamicDoubleArrayAttribute>(d.asDoubleArray()); },
        [](AttributeDef& d) { return copyFrom<DynamicBoolAttribute>(d.asBool()); },
        [](AttributeDef& d) { return copyFrom<DynamicBoolArrayAttribute>(d.asBoolArray()); },
        [](AttributeDef& d) { return copyFrom<DynamicStringAttribute>(d.asString()); },
        [](AttributeDef& d) { return copyFrom<DynamicStringArrayAttribute>(d.asStringArray()); },
        [](AttributeDef& d) { return copyFrom<DynamicVector3Attribute>(d.asVector3()); },
        [](AttributeDef& d) { return copyFrom<DynamicVector3ArrayAttribute>(d.asVector3Array()); },
        [](AttributeDef& d) { return copyFrom<DynamicMatrix34Attribute>(d.asMatrix34()); },
        [](AttributeDef& d) { return copyFrom<DynamicMatrix34ArrayAttribute>(d.asMatrix34Array()); },
        [](AttributeDef& d) { return copyFrom<DynamicQuaternionAttribute>(d.asQuaternion()); },
        [](AttributeDef& d) { return copyFrom<DynamicQuaternionArrayAttribute>(d.asQuaternionArray()); },
    };
    // For a double array definition the five makers before it return null without allocating, and
    // the sixth builds the copy.
    for (auto make : makers)
        if (Attribute* copy = make(def))
            return copy;
    // Reached when the definition answers none of the casts in the table; callers have to expect
    // null.
    return nullptr;
}

} // namespace db
