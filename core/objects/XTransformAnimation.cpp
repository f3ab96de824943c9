// KQX::XTransform: the animation of its channels.

#include "core/objects/XTransform.h"

#include "core/objects/XAttribute.h"

namespace KQX {

bool XTransform::IsAnimated() const
{
    if (!IsValid())
        return false;
    for (const XAttribute& channel :
         {TranslationX(), TranslationY(), TranslationZ(), PreTranslationX(), PreTranslationY(), PreTranslationZ(),
          RotationX(), RotationY(), RotationZ(), PreRotationX(), PreRotationY(), PreRotationZ(), PostRotationX(),
          PostRotationY(), PostRotationZ(), ScaleX(), ScaleY(), ScaleZ()})
        if (channel.IsAnimated())
            return true;
    return false;
}

} // namespace KQX
