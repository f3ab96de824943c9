/*
 * Supplies the conversions, XML writing and XML list reading that the three math families share.
 * Each scalar conversion starts from Family::toFloat, so a family defines one number and gets its
 * int, bool and double from it.
 */
#include "database/attributes/MathTraits.h"

#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/ScalarConversions.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/xml/XMLElement.h"
#include "database/xml/XMLWriter.h"

namespace db {

template <typename MathValue, typename Family>
int MathTraits<MathValue, Family>::toInt(const MathValue& v)
{
    return truncateToInt(static_cast<double>(Family::toFloat(v)));
}

template <typename MathValue, typename Family>
bool MathTraits<MathValue, Family>::toBool(const MathValue& v)
{
    return Family::toFloat(v) != 0.0f;
}

template <typename MathValue, typename Family>
double MathTraits<MathValue, Family>::toDouble(const MathValue& v)
{
    return static_cast<double>(Family::toFloat(v));
}

template <typename MathValue, typename Family>
void MathTraits<MathValue, Family>::writeXMLText(XMLWriter& writer, const MathValue& v, int, bool)
{
    writer << v;
}

template <typename MathValue, typename Family>
bool MathTraits<MathValue, Family>::readXMLList(const XMLElement& element, std::vector<MathValue>& list)
{
    // Resizing keeps elements already in the list, and each child is read into its element in
    // place. When a child fails, the list keeps its new size and whatever was read before.
    list.resize(static_cast<std::size_t>(element.getChildCount()));
    for (int k = 0; k < element.getChildCount(); ++k)
        if (!Family::readXMLValue(*element.getChild(k), list[static_cast<std::size_t>(k)]))
            return false;
    return true;
}

// The template bodies are visible only here, so a further family needs its own line.
template struct MathTraits<KQP::Vector3, Vector3Traits>;
template struct MathTraits<KQP::Matrix34, Matrix34Traits>;
template struct MathTraits<KQP::Quat, QuaternionTraits>;

} // namespace db
