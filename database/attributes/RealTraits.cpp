/*
 * Converts float and double values to the other value kinds and writes their XML text. Integer and
 * text conversions widen to double first, so both families take the same route. Vector and matrix
 * conversions narrow to float, the matrix being built from the vector, so a double can lose
 * precision there.
 */
#include "database/attributes/RealTraits.h"

#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/ScalarConversions.h"
#include "database/xml/XMLWriter.h"

namespace db {

template <typename Real, typename Family>
int RealTraits<Real, Family>::toInt(Real v)
{
    return truncateToInt(static_cast<double>(v));
}

template <typename Real, typename Family>
const std::wstring& RealTraits<Real, Family>::toString(Real v)
{
    return sharedText<Family>(defaultNumberText(toDouble(v)));
}

template <typename Real, typename Family>
const KQP::Vector3& RealTraits<Real, Family>::toVector3(Real v)
{
    return sharedScalarVector3<Family>(toFloat(v));
}

template <typename Real, typename Family>
const KQP::Matrix34& RealTraits<Real, Family>::toMatrix34(Real v)
{
    return sharedRowsMatrix34<Family>(toVector3(v));
}

template <typename Real, typename Family>
const KQP::Quat& RealTraits<Real, Family>::toQuaternion(Real)
{
    return identityQuaternion();
}

template <typename Real, typename Family>
void RealTraits<Real, Family>::writeXMLText(XMLWriter& writer, Real v, int, bool)
{
    writer << v;
}

// The member bodies are visible only here, so another Real and Family pair needs its own line.
template struct RealTraits<float, FloatTraits>;
template struct RealTraits<double, DoubleTraits>;

} // namespace db
