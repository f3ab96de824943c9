// KQX::XPoleVector: the names the creation command gives the pole vector
// and its helper transforms, and the pole vector's colour.

#include "core/objects/XTransformObjects.h"

namespace KQX {

const std::wstring XPoleVector::DefaultName = L"poleVector";
const std::wstring XPoleVector::DefaultControlPoleSuffix = L"_controlPole";
const std::wstring XPoleVector::DefaultReferencePoleSuffix = L"_referencePole";
const std::wstring XPoleVector::DefaultReferentSuffix = L"_referent";
const XColour XPoleVector::DefaultColour(0.25f, 0.5f, 0.0f, 1.0f);

void XPoleVector::onInitialize()
{
    XTransform::onInitialize();
    SetColour(DefaultColour);
}

} // namespace KQX
