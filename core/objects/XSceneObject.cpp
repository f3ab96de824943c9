#include "core/objects/XSceneObject.h"

namespace KQX {

const std::wstring XSceneObject::TypeID = L"SceneObject";
const XSceneObject XSceneObject::Undefined;

XSceneObject::~XSceneObject() = default;
XSceneObjectDef::~XSceneObjectDef() = default;

} // namespace KQX
