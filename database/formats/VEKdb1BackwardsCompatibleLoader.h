#pragma once
/// \file
/// db::VEKdb1BackwardsCompatibleLoader: an XML loader that also reads the
/// files of the framework's older database (the VEKdb1 format).
///
/// While parsing it watches for the old format's marker: the first element
/// that carries all three XML attributes "master_version",
/// "representation_version" and "db_version" switches it into old-format
/// mode (keeping "db_version" as the old database version); from that
/// element on every element is handed to handleElementEnterVEKdb1 and
/// handleElementExitVEKdb1, which a derived loader implements to build its
/// objects. Elements before the marker are not handed over. After the parse,
/// old-format mode connects the pointers registered with
/// addVEKdb1NodePointerToResolve to the nodes associated with their GUIDs
/// and answers onParseSuccessVEKdb1; none of the current format's checks is
/// made and this class makes no node. A document in the current format
/// passes through unchanged: it loads exactly as with db::LoaderXML.
///
/// The readers below decode the old value forms: bools are the text "true";
/// ints are decimal; floats and doubles are sixteen hexadecimal digits of a
/// double's bit pattern, low half first (a float is converted from the
/// double); vectors and quaternions are XML attributes "x", "y", "z" (and
/// "w") in that form; a 3x4 matrix is the child elements "r0" to "r3", each
/// with the XML attributes "c0", "c1", "c2"; arrays are one child element
/// per value, whatever its tag. Missing rows, components or attributes read
/// as 0.

#include "database/formats/LoaderXML.h"
#include "numerics/Math3D.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace db {

class VEKdb1BackwardsCompatibleLoader : public LoaderXML {
public:
    /// An XML loader (see LoaderXML) with an empty GUID table and pointer
    /// list, not in old-format mode, old version -1.
    VEKdb1BackwardsCompatibleLoader(InputStream& stream, int options, ReferenceResolver* resolver);
    ~VEKdb1BackwardsCompatibleLoader() override;

    /// True once the old format's marker element was met.
    bool isInVEKdb1Mode() const { return m_vekdb1Mode; }
    /// The marker's "db_version" in decimal; -1 before the marker.
    int getVEKdb1DatabaseVersion() const { return m_vekdb1Version; }

    /// The element's text (empty for null).
    std::wstring readStringVEKdb1(const XMLElement* element) const;
    /// The text without the layout around a CDATA value: for an element with
    /// d ancestors the first 2d + 3 and the last 2d + 1 characters are
    /// dropped; a text shorter than 4d + 4 characters gives an empty string.
    std::wstring readCDATAStringVEKdb1(const XMLElement* element) const;
    /// True only for the text "true".
    bool readBoolVEKdb1(const XMLElement* element) const;
    /// The text in decimal (0 for null or no number).
    int readIntVEKdb1(const XMLElement* element) const;
    /// The text as a double's hexadecimal pattern, converted to float.
    float readFloatVEKdb1(const XMLElement* element) const;
    /// XML attribute `name` read the same way.
    float readFloatVEKdb1(const XMLElement* element, const std::wstring& name) const;
    /// The text as a double's hexadecimal pattern.
    double readDoubleVEKdb1(const XMLElement* element) const;
    /// XML attribute `name` read the same way.
    double readDoubleVEKdb1(const XMLElement* element, const std::wstring& name) const;
    /// XML attributes "x", "y", "z".
    KQP::Vector3 readVector3VEKdb1(const XMLElement* element) const;
    /// Children "r0" to "r3", each with XML attributes "c0", "c1", "c2".
    KQP::Matrix34 readMatrix34VEKdb1(const XMLElement* element) const;
    /// XML attributes "x", "y", "z", "w".
    KQP::Quat readQuaternionVEKdb1(const XMLElement* element) const;
    /// One value per child element; with `unique` a text already in the
    /// result is not added again.
    std::vector<std::wstring> readStringArrayVEKdb1(const XMLElement* element, bool unique) const;
    std::vector<int> readIntArrayVEKdb1(const XMLElement* element) const;
    std::vector<float> readFloatArrayVEKdb1(const XMLElement* element) const;
    std::vector<double> readDoubleArrayVEKdb1(const XMLElement* element) const;
    std::vector<bool> readBoolArrayVEKdb1(const XMLElement* element) const;

    /// Enters `node` under `guid` unless the GUID already has a node.
    void associateNodeWithVEKdb1GUID(Node* node, const std::wstring& guid);
    /// The node entered under `guid`, or null.
    Node* getNodeFromGUID(const std::wstring& guid) const;
    /// Remembers that `pointer` is to point at the node of `guid` once the
    /// file is read; an empty GUID is ignored (the pointer keeps its target).
    void addVEKdb1NodePointerToResolve(const std::wstring& guid, PointerAttribute& pointer);

protected:
    /// Old-format elements, from the marker element on; nothing here.
    virtual void handleElementEnterVEKdb1(XMLElement& element);
    virtual void handleElementExitVEKdb1(XMLElement& element);
    /// The end of an old-format load; true here.
    virtual bool onParseSuccessVEKdb1();

    void handleElementEnter(XMLElement& element) override;
    void handleElementExit(XMLElement& element) override;
    bool onParseSuccess() override;
    /// Refuses a document that is not well-formed XML (checkWellFormed:
    /// expat alone, no hook runs), so that it leaves the target untouched;
    /// accepts every other document for every target. The parse that runs
    /// the hooks, which may write into the target, waits for the load's
    /// change block and the reset of the target (see doLoad).
    bool canLoadInto(Attribute& target) override;
    using LoaderXML::doLoad;
    /// Parses the document once, inside the load. An old-format document is
    /// accepted for any target (its hooks decide what to build); a current
    /// one is checked as by LoaderXML, after the reset (a refused document's
    /// changes are rolled back with the load's change block).
    bool doLoad(Attribute& target) override;

private:
    int m_vekdb1Version = -1;
    bool m_vekdb1Mode = false;
    std::map<std::wstring, Node*> m_nodesByGUID;
    std::vector<std::pair<std::wstring, PointerAttribute*>> m_pointersToResolve;
};

} // namespace db
