#pragma once
/// \file
/// sg::AttributeAnchor and sg::AttributeHandle: weak references to
/// attributes. The anchor lives in the attribute's scene-graph record
/// (sg::AssignedUserdata, made on first demand by
/// sg::Scene::getAssignedUserdata); a handle resolves to that record, which
/// knows its attribute, and becomes empty when the attribute is destroyed.

#include "scenegraph/handles/WeakReference.h"

namespace sg {

class AssignedUserdata;

using AttributeAnchor = WeakAnchor<AssignedUserdata>;
using AttributeHandle = WeakHandle<AssignedUserdata>;

} // namespace sg
