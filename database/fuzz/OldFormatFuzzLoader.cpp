/*
 * Fills a scene from old-format XML elements, one call per closing element. The exit hook first
 * offers the element to setValueFrom, which picks a reader by tag and writes the result into a
 * plain value attribute. Elements it declines may be an item, which becomes a new child node
 * entered under its guid, or a focus, whose guid is queued with the pointer it should fill.
 * Without a loaded node the hook does nothing.
 */
#include "database/fuzz/OldFormatFuzzLoader.h"

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/StringAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/fuzz/FuzzTypes.h"
#include "database/nodes/NodeContainer.h"
#include "database/xml/XMLElement.h"

#include <memory>

namespace db::fuzz {

OldFormatFuzzLoader::OldFormatFuzzLoader(InputStream& stream, FuzzTypes& types)
    : VEKdb1BackwardsCompatibleLoader(stream, 0, nullptr), m_types(types)
{
}

void OldFormatFuzzLoader::handleElementExitVEKdb1(XMLElement& element)
{
    Node* scene = getLoadedNode();
    // A value element ends here, so the item and focus branches see only elements that
    // setValueFrom declined.
    if (!scene || setValueFrom(*scene, element))
        return;
    if (element.is(L"item")) {
        // The unique_ptr deletes the item if add refuses it. After a successful add it must let
        // go, or the node in Children would be deleted here as well.
        std::unique_ptr<Node> item(m_types.item.makeNode(element.getAttributeAsString(L"name"), nullptr, false));
        if (item && scene->findAttribute(L"Children")->asNodeContainer()->add(item.get()))
            associateNodeWithVEKdb1GUID(item.release(), element.getAttributeAsString(L"guid"));
    } else if (element.is(L"focus")) {
        // Only the guid and the pointer attribute are registered; Focus itself is not set at this
        // point.
        addVEKdb1NodePointerToResolve(element.getAttributeAsString(L"guid"),
                                      *scene->findAttribute(L"Focus")->asPointer());
    }
}

bool OldFormatFuzzLoader::setValueFrom(Node& scene, XMLElement& element)
{
    const std::wstring tag(element.getName());
    // A Note element looks up Label, but tag stays "Note", so the chain below still reads it with
    // the plain string reader and not the CDATA one.
    Attribute* target = scene.findAttribute(tag == L"Note" ? std::wstring(L"Label") : tag);
    if (!target || target->isComposite() || target->isPointer())
        return false;
    // The tag alone chooses both the cast and the reader, so each tag here must match the type of
    // the scene member it names. A new member needs its own branch, as an unknown tag returns
    // false even when the attribute exists.
    if (tag == L"Weight")
        target->asInt()->setValue(readIntVEKdb1(&element));
    else if (tag == L"Label")
        target->asString()->setValue(readCDATAStringVEKdb1(&element));
    else if (tag == L"Note")
        target->asString()->setValue(readStringVEKdb1(&element));
    else if (tag == L"Ratio")
        target->asFloat()->setValue(readFloatVEKdb1(&element));
    else if (tag == L"Precise")
        target->asDouble()->setValue(readDoubleVEKdb1(&element));
    else if (tag == L"Enabled")
        target->asBool()->setValue(readBoolVEKdb1(&element));
    else if (tag == L"Offset")
        target->asVector3()->setValue(readVector3VEKdb1(&element));
    else if (tag == L"Frame")
        target->asMatrix34()->setValue(readMatrix34VEKdb1(&element));
    else if (tag == L"Turn")
        target->asQuaternion()->setValue(readQuaternionVEKdb1(&element));
    else if (tag == L"Values")
        target->asIntArray()->setValue(readIntArrayVEKdb1(&element));
    else if (tag == L"Names")
        target->asStringArray()->setValue(
            readStringArrayVEKdb1(&element, element.getAttributeAsString(L"unique") == L"1"));
    else if (tag == L"Ratios")
        target->asFloatArray()->setValue(readFloatArrayVEKdb1(&element));
    else if (tag == L"Precises")
        target->asDoubleArray()->setValue(readDoubleArrayVEKdb1(&element));
    else if (tag == L"Flags")
        target->asBoolArray()->setValue(readBoolArrayVEKdb1(&element));
    else
        return false;
    return true;
}

} // namespace db::fuzz
