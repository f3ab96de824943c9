/*
 * Loads either of two XML formats in one parse, choosing between them by what the elements carry.
 * The enter hook watches for the marker and from then on routes elements to the old-format hooks,
 * where a derived loader can call the read functions, enter nodes under GUIDs and queue pointers.
 * Once parsing has succeeded, the queued pointers are connected through the GUID table, and only
 * then does the final old-format hook run. Without a marker, the base class checks and finishes
 * the load.
 */
#include "database/formats/VEKdb1BackwardsCompatibleLoader.h"

#include "database/attributes/PointerAttribute.h"
#include "database/streams/HexFormat.h"
#include "database/xml/XMLElement.h"
#include "database/nodes/Node.h"

#include <algorithm>

namespace db {

namespace {

// Counts the parents above the element, not the element itself, so a root element gives 0.
int ancestorCount(const XMLElement& element)
{
    int count = 0;
    for (const XMLElement* p = element.getParent(); p; p = p->getParent())
        ++count;
    return count;
}

} // namespace

VEKdb1BackwardsCompatibleLoader::VEKdb1BackwardsCompatibleLoader(InputStream& stream, int options,
                                                                 ReferenceResolver* resolver)
    : LoaderXML(stream, options, resolver)
{
}

VEKdb1BackwardsCompatibleLoader::~VEKdb1BackwardsCompatibleLoader() = default;

void VEKdb1BackwardsCompatibleLoader::handleElementEnterVEKdb1(XMLElement&) {}
void VEKdb1BackwardsCompatibleLoader::handleElementExitVEKdb1(XMLElement&) {}
bool VEKdb1BackwardsCompatibleLoader::onParseSuccessVEKdb1() { return true; }

void VEKdb1BackwardsCompatibleLoader::handleElementEnter(XMLElement& element)
{
    if (!m_vekdb1Mode) {
        if (!element.hasAttribute(L"master_version") || !element.hasAttribute(L"representation_version") ||
            !element.hasAttribute(L"db_version"))
            return;
        // There is no return after the switch, so the marker element itself also reaches the
        // old-format hook below.
        m_vekdb1Mode = true;
        int version = 0;
        element.getAttributeAsInt(L"db_version", version, false);
        m_vekdb1Version = version;
    }
    handleElementEnterVEKdb1(element);
}

void VEKdb1BackwardsCompatibleLoader::handleElementExit(XMLElement& element)
{
    // The mode is tested at exit time. If the marker is nested, the elements around it were
    // entered before the switch but are left after it, so a derived loader can get exits without a
    // matching enter.
    if (m_vekdb1Mode)
        handleElementExitVEKdb1(element);
}

bool VEKdb1BackwardsCompatibleLoader::canLoadInto(Attribute&)
{
    if (checkWellFormed())
        return true;
    onParseFail();
    return false;
}

bool VEKdb1BackwardsCompatibleLoader::doLoad(Attribute& target)
{
    if (!parse()) {
        onParseFail();
        return false;
    }
    // The mode is settled only by the parse, so this test has to follow it. In old-format mode the
    // check against the target is skipped.
    if (!m_vekdb1Mode && !checkParsedDocumentFor(target))
        return false;
    return onParseSuccess();
}

bool VEKdb1BackwardsCompatibleLoader::onParseSuccess()
{
    if (!m_vekdb1Mode)
        return LoaderXML::onParseSuccess();
    // Waiting until the whole file is read lets a pointer refer to a node that appears later in
    // it. A GUID with no entry sets the pointer to null, and the registered pointers must still
    // exist at this point.
    for (auto& [guid, pointer] : m_pointersToResolve)
        pointer->setValue(getNodeFromGUID(guid));
    return onParseSuccessVEKdb1();
}

void VEKdb1BackwardsCompatibleLoader::associateNodeWithVEKdb1GUID(Node* node, const std::wstring& guid)
{
    // emplace leaves an existing entry alone, so the first node entered under a GUID keeps it.
    m_nodesByGUID.emplace(guid, node);
}

Node* VEKdb1BackwardsCompatibleLoader::getNodeFromGUID(const std::wstring& guid) const
{
    auto it = m_nodesByGUID.find(guid);
    return it == m_nodesByGUID.end() ? nullptr : it->second;
}

void VEKdb1BackwardsCompatibleLoader::addVEKdb1NodePointerToResolve(const std::wstring& guid,
                                                                    PointerAttribute& pointer)
{
    if (!guid.empty())
        m_pointersToResolve.emplace_back(guid, &pointer);
}

std::wstring VEKdb1BackwardsCompatibleLoader::readStringVEKdb1(const XMLElement* element) const
{
    return element ? std::wstring(element->getData()) : std::wstring();
}

std::wstring VEKdb1BackwardsCompatibleLoader::readCDATAStringVEKdb1(const XMLElement* element) const
{
    if (!element)
        return std::wstring();
    const std::wstring_view text = element->getData();
    const auto depth = static_cast<std::size_t>(ancestorCount(*element));
    // The limit is exactly front plus back, which keeps the unsigned subtraction below from
    // wrapping. At depth 2 front is 7 and back is 5: a text of 12 characters gives an empty
    // string, one of 15 keeps the 3 characters from index 7.
    if (text.size() < 4 * depth + 4)
        return std::wstring();
    const std::size_t front = 2 * depth + 3;
    const std::size_t back = 2 * depth + 1;
    return std::wstring(text.substr(front, text.size() - front - back));
}

bool VEKdb1BackwardsCompatibleLoader::readBoolVEKdb1(const XMLElement* element) const
{
    // The comparison is exact, so "True", "1" or a text with spaces around it reads as false.
    return element && element->getData() == L"true";
}

int VEKdb1BackwardsCompatibleLoader::readIntVEKdb1(const XMLElement* element) const
{
    int value = 0;
    if (element)
        element->getDataAsInt(value);
    return value;
}

double VEKdb1BackwardsCompatibleLoader::readDoubleVEKdb1(const XMLElement* element) const
{
    return element ? hexStringToDouble(element->getDataPtr()) : 0.0;
}

double VEKdb1BackwardsCompatibleLoader::readDoubleVEKdb1(const XMLElement* element, const std::wstring& name) const
{
    if (!element)
        return 0.0;
    const std::wstring value = element->getAttributeAsString(name);
    return hexStringToDouble(value.c_str());
}

float VEKdb1BackwardsCompatibleLoader::readFloatVEKdb1(const XMLElement* element) const
{
    // Narrowing drops the digits a float cannot hold; null arrives here as 0.0 and stays 0.
    return static_cast<float>(readDoubleVEKdb1(element));
}

float VEKdb1BackwardsCompatibleLoader::readFloatVEKdb1(const XMLElement* element, const std::wstring& name) const
{
    return static_cast<float>(readDoubleVEKdb1(element, name));
}

KQP::Vector3 VEKdb1BackwardsCompatibleLoader::readVector3VEKdb1(const XMLElement* element) const
{
    return KQP::Vector3(readFloatVEKdb1(element, L"x"), readFloatVEKdb1(element, L"y"),
                        readFloatVEKdb1(element, L"z"));
}

KQP::Quat VEKdb1BackwardsCompatibleLoader::readQuaternionVEKdb1(const XMLElement* element) const
{
    return KQP::Quat(readFloatVEKdb1(element, L"x"), readFloatVEKdb1(element, L"y"), readFloatVEKdb1(element, L"z"),
                     readFloatVEKdb1(element, L"w"));
}

KQP::Matrix34 VEKdb1BackwardsCompatibleLoader::readMatrix34VEKdb1(const XMLElement* element) const
{
    KQP::Vector3 rows[4];
    static const wchar_t* const rowNames[] = {L"r0", L"r1", L"r2", L"r3"};
    for (int r = 0; r < 4; ++r) {
        // A missing row becomes null, which the float reader turns into zeros. A null element
        // therefore gives an all-zero matrix, not an identity.
        const XMLElement* row = element ? element->findChild(rowNames[r]) : nullptr;
        rows[r] = KQP::Vector3(readFloatVEKdb1(row, L"c0"), readFloatVEKdb1(row, L"c1"), readFloatVEKdb1(row, L"c2"));
    }
    return KQP::Matrix34(rows[0], rows[1], rows[2], rows[3]);
}

std::vector<std::wstring> VEKdb1BackwardsCompatibleLoader::readStringArrayVEKdb1(const XMLElement* element,
                                                                                 bool unique) const
{
    std::vector<std::wstring> values;
    // The null test sits in the loop condition, so a null element gives an empty list.
    for (int i = 0; element && i < element->getChildCount(); ++i) {
        std::wstring text = readStringVEKdb1(element->getChild(i));
        // Keeps the first occurrence and the order: a, b, a becomes a, b. The search is linear, so
        // the cost grows with the square of the number of distinct texts.
        if (!unique || std::find(values.begin(), values.end(), text) == values.end())
            values.push_back(std::move(text));
    }
    return values;
}

namespace {

/// One value per child of `element`, read by `read`.
template <typename T, typename Read>
std::vector<T> readChildren(const XMLElement* element, Read read)
{
    // Each child adds one value even if its text cannot be read as one, so index i in the result
    // always belongs to child i.
    std::vector<T> values;
    for (int i = 0; element && i < element->getChildCount(); ++i)
        values.push_back(read(element->getChild(i)));
    return values;
}

} // namespace

std::vector<int> VEKdb1BackwardsCompatibleLoader::readIntArrayVEKdb1(const XMLElement* element) const
{
    return readChildren<int>(element, [this](const XMLElement* e) { return readIntVEKdb1(e); });
}

std::vector<float> VEKdb1BackwardsCompatibleLoader::readFloatArrayVEKdb1(const XMLElement* element) const
{
    // The lambda selects the overload that reads the child's text, not the one that reads a named
    // XML attribute.
    return readChildren<float>(element, [this](const XMLElement* e) { return readFloatVEKdb1(e); });
}

std::vector<double> VEKdb1BackwardsCompatibleLoader::readDoubleArrayVEKdb1(const XMLElement* element) const
{
    return readChildren<double>(element, [this](const XMLElement* e) { return readDoubleVEKdb1(e); });
}

std::vector<bool> VEKdb1BackwardsCompatibleLoader::readBoolArrayVEKdb1(const XMLElement* element) const
{
    return readChildren<bool>(element, [this](const XMLElement* e) { return readBoolVEKdb1(e); });
}

} // namespace db
