/*
 * Converts matrices to the other value kinds, reads and writes them, and compiles the Matrix34
 * attribute templates. One number stands for the whole matrix, the determinant from toFloat, which
 * also feeds toVector3 and, through MathTraits, the int, bool and double conversions. Binary work
 * goes to NumericTraitsBase and XML reading to the element. Text, vector and quaternion results
 * are returned by reference to shared storage, so copy what must outlast the next conversion.
 */
#include "database/attributes/Matrix34Attribute.h"

#include "database/attributes/CompoundAttributeDef.h"
#include "database/attributes/NumericTraitsBase.h"
#include "database/attributes/ScalarConversions.h"
#include "database/attributes/ValueFamilyImpl.h"
#include "database/xml/XMLElement.h"

namespace db {

float Matrix34Traits::toFloat(const KQP::Matrix34& m)
{
    const KQP::Vector3& a = m.rows[0];
    const KQP::Vector3& b = m.rows[1];
    const KQP::Vector3& c = m.rows[2];
    // (cx, cy, cz) is row 1 x row 2, and its dot product with row 0 is the determinant. Rows (2,
    // 0, 0), (0, 3, 0) and (0, 0, 4) give cx = 12 and a result of 24. A mirroring matrix comes out
    // negative, and the translation row plays no part.
    const float cx = b.y * c.z - b.z * c.y;
    const float cy = b.z * c.x - b.x * c.z;
    const float cz = b.x * c.y - b.y * c.x;
    return a.x * cx + a.y * cy + a.z * cz;
}

const std::wstring& Matrix34Traits::toString(const KQP::Matrix34& m)
{
    std::wstring text;
    for (const KQP::Vector3& row : m.rows)
        for (int c = 0; c < 3; ++c) {
            // A space goes before each number but the first, so twelve numbers carry eleven spaces
            // and none trails.
            if (!text.empty())
                text += L' ';
            text += defaultNumberText(row[c]);
        }
    return sharedText<Matrix34Traits>(std::move(text));
}

const KQP::Vector3& Matrix34Traits::toVector3(const KQP::Matrix34& m)
{
    return sharedScalarVector3<Matrix34Traits>(toFloat(m));
}

const KQP::Quat& Matrix34Traits::toQuaternion(const KQP::Matrix34& m)
{
    static KQP::Quat shared;
    shared.fromMatrix(m);
    return shared;
}

bool Matrix34Traits::writeBinary(OutputStream& stream, const KQP::Matrix34& m)
{
    return NumericTraitsBase::writeMatrix34(stream, m);
}

bool Matrix34Traits::readBinary(InputStream& stream, KQP::Matrix34& m)
{
    return NumericTraitsBase::readMatrix34(stream, m);
}

bool Matrix34Traits::readXMLValue(const XMLElement& element, KQP::Matrix34& m) { return element.getDataAsMatrix34(m); }

// Keep this list in step with the extern declarations in the header.
template class FamilyDef<Matrix34Traits, ValueShape::Single>;
template class FamilyDef<Matrix34Traits, ValueShape::List>;
template class TypedAttribute<Matrix34Traits, Matrix34AttributeDef>;
template class FamilyAttribute<Matrix34Traits>;
template class TypedArrayAttribute<Matrix34Traits, Matrix34ArrayAttributeDef, Matrix34ArrayAttribute>;
template class FamilyArrayAttribute<Matrix34Traits>;
template class OwnDefinitionAttribute<Matrix34Attribute, Matrix34AttributeDef>;
template class DynamicTypedAttribute<Matrix34Attribute, Matrix34AttributeDef>;
template class OwnDefinitionAttribute<Matrix34ArrayAttribute, Matrix34ArrayAttributeDef>;
template class DynamicTypedArrayAttribute<Matrix34ArrayAttribute, Matrix34ArrayAttributeDef>;

void CompoundAttributeDef::addMatrix34(const std::wstring& name, int index, int flags, int units,
                                       const KQP::Matrix34& defaultValue)
{
    addAttributeDef(new Matrix34AttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

void CompoundAttributeDef::addMatrix34Array(const std::wstring& name, int index, int flags, int units,
                                            const KQP::Matrix34& defaultValue)
{
    addAttributeDef(new Matrix34ArrayAttributeDef(name, flags, units, defaultValue), static_cast<unsigned>(index));
}

} // namespace db
