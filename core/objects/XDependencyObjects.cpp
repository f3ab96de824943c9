// The names and defaults of the meshes, materials, deformers and matrix
// conversions.

#include "core/objects/XDependencyObjects.h"
#include "core/objects/XDeformers.h"

namespace KQX {

const std::wstring XMaterial::DefaultName;
const std::wstring XMatrixConversion::DefaultName = L"conversion";
const std::wstring XMesh::DefaultName = L"mesh";
const std::wstring XBlendShape::DefaultName = L"blendShape";

void XMatrixConversion::onInitialize()
{
    XObject::onInitialize();
    SetName(DefaultName);
}

} // namespace KQX
