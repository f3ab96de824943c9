// Every registered node type survives a save and a reload, as XML and as
// binary: each member set to a value unlike its default, and each member a
// new node starts away from the definition's default set back to that
// default (the file leaves such values out, so a node that writes its
// new-node look while being read loses them). The same table checks that
// "BaseB" follows "BaseA" in every type.

#include "scenegraph/tests/support/SceneTestSupport.h"
#include "scenegraph/tests/support/SceneXML.h"

#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/PointerAttribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/Vector3Attribute.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sg::test {
namespace node_round_trip_test {
// NaN is unequal to itself, so without the second test a member that holds NaN before and after
// the reload would be reported as lost.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(int a, int b) { return a == b; }
bool same(bool a, bool b) { return a == b; }
bool same(float a, float b) { return sameFloat(a, b); }
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(const std::wstring& a, const std::wstring& b) { return a == b; }
bool same(const KQP::Vector3& a, const KQP::Vector3& b)
{
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z);
}
bool same(const KQP::Quat& a, const KQP::Quat& b)
{
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z) && sameFloat(a.w, b.w);
}
bool same(const KQP::Matrix34& a, const KQP::Matrix34& b)
{
    // The matrix is held as four rows of three floats, so each row goes to the Vector3 overload.
    for (int r = 0; r < 4; ++r)
        if (!same(a.rows[r], b.rows[r]))
            return false;
    return true;
}
// Order counts, and two empty lists agree. T(...) turns whatever the vector's subscript returns
// into a plain T, so that the elements of a std::vector<bool> also pick the bool overload.
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(T(a[i]), T(b[i])))
            return false;
    return true;
}

/// Runs `f` with the attribute as the first of the classes it is, and
/// answers whether it was any of them.
template <typename... Classes, typename F>
bool asOneOf(db::Attribute& attribute, F&& f)
{
    // The fold over || stops at the first class that matches, so f runs at most once. The comma
    // expression discards the result of f and yields true.
    return ((dynamic_cast<Classes*>(&attribute) ? (f(*dynamic_cast<Classes*>(&attribute)), true) : false) || ...);
}

/// Stored values (never computed on reading: a loaded output is dirty) of
/// the same member of two nodes agree.
bool sameStoredValue(db::Attribute& a, db::Attribute& b)
{
    bool agree = true;
    // The lambda leaves its verdict in agree, while known only says that a class matched. The cast
    // of b is unchecked, so both arguments must be the same member of the same node type.
    const bool known =
        asOneOf<db::IntAttribute, db::BoolAttribute, db::EnumAttribute, db::FloatAttribute, db::DoubleAttribute,
                db::StringAttribute, db::Vector3Attribute, db::Matrix34Attribute, db::QuaternionAttribute>(
            a, [&](auto& typed) {
                agree = same(typed.getStoredValue(), static_cast<decltype(typed)>(b).getStoredValue());
            });
    if (known)
        return agree;
    const bool list = asOneOf<db::IntArrayAttribute, db::BoolArrayAttribute, db::EnumArrayAttribute,
                              db::FloatArrayAttribute, db::DoubleArrayAttribute, db::StringArrayAttribute,
                              db::Vector3ArrayAttribute, db::Matrix34ArrayAttribute, db::QuaternionArrayAttribute>(
        a, [&](auto& typed) { agree = same(typed.getStoredList(), static_cast<decltype(typed)>(b).getStoredList()); });
    if (list)
        return agree;
    // The two targets belong to different scenes, so their addresses cannot be compared. Two null
    // targets agree, one null target disagrees, and two set targets agree when their names match.
    if (db::PointerAttribute* pointer = a.asPointer()) {
        db::Attribute* mine = pointer->getStoredTarget();
        db::Attribute* theirs = b.asPointer()->getStoredTarget();
        return (mine == nullptr) == (theirs == nullptr) && (!mine || mine->getName() == theirs->getName());
    }
    // Composites reach this point and pass, because expectSameMembers compares their members one
    // by one.
    return true;
}

/// Walks two member trees side by side; every difference is a failure
/// naming the member's path.
void expectSameMembers(db::Attribute& original, db::Attribute& loaded, const std::wstring& path)
{
    // A failed ASSERT leaves only this call, so the caller's loop still goes on to the next
    // member. The value check below does not return either, which lets one run report every
    // differing member.
    ASSERT_EQ(original.getName(), loaded.getName()) << path;
    if (!sameStoredValue(original, loaded))
        ADD_FAILURE() << "member " << std::string(path.begin(), path.end()) << " differs after the reload";
    db::CompositeAttribute* mine = original.asComposite();
    if (!mine || original.isNodeContainer())
        return;
    db::CompositeAttribute* theirs = loaded.asComposite();
    // The loop indexes both composites by the size of the first, so the sizes must match before it
    // starts.
    ASSERT_EQ(mine->size(), theirs->size()) << std::string(path.begin(), path.end());
    for (unsigned i = 0; i < mine->size(); ++i)
        expectSameMembers(*mine->getAttribute(i), *theirs->getAttribute(i),
                          path + L"." + mine->getAttribute(i)->getName());
}

/// A value of the attribute's family unlike its definition's default,
/// inside its limits; members that hold no single value stay as they are.
void setUnlikeDefault(db::Attribute& attribute)
{
    // Steps up by delta unless that passes the maximum, and then steps down. With delta 1, a
    // default of 0 becomes 1, while a default of 10 with maximum 10 becomes 9. The definition is
    // cast to its typed form to reach the default and the maximum.
    const auto step = [](auto& typed, auto delta) {
        using Value = std::remove_cvref_t<decltype(typed.getStoredValue())>;
        const auto& def =
            static_cast<const db::TypedValueDef<typename std::remove_cvref_t<decltype(typed)>::TraitsType>&>(
                typed.getDef());
        const Value d = def.defaultValue();
        const Value up = Value(d + delta);
        typed.setValue(up <= def.maxValue() ? up : Value(d - delta));
    };
    if (asOneOf<db::IntAttribute>(attribute, [&](auto& a) { step(a, 1); }) ||
        asOneOf<db::FloatAttribute>(attribute, [&](auto& a) { step(a, 0.25f); }) ||
        asOneOf<db::DoubleAttribute>(attribute, [&](auto& a) { step(a, 0.25); }))
        return;
    if (db::BoolAttribute* b = attribute.asBool()) {
        b->setValue(!b->getDefault());
        return;
    }
    if (db::EnumAttribute* e = attribute.asEnum()) {
        const unsigned count = e->getEnumDef().getStringCount();
        // Takes the next item and wraps at the end: default 2 of 3 items gives (2 + 1) % 3 = 0.
        // With a single item the wrap would return to the default, and with none it would divide
        // by zero, so those cases use the default plus one.
        e->setValue(count > 1 ? int((unsigned(e->getDefaultValue()) + 1) % count) : e->getDefaultValue() + 1);
        return;
    }
    if (db::StringAttribute* s = attribute.asString()) {
        s->setValue(s->getDefault() + L"~");
        return;
    }
    if (db::Vector3Attribute* v = attribute.asVector3()) {
        const KQP::Vector3 d = v->getDefault();
        // Each component moves by a different amount, so components swapped by a reload would
        // normally show up as a difference.
        v->setValue(KQP::Vector3(d.x + 0.5f, d.y - 0.25f, d.z + 1.5f));
        return;
    }
    if (db::Matrix34Attribute* m = attribute.asMatrix34()) {
        KQP::Matrix34 value = m->getDefault();
        // Only the translation changes. From a zero translation this gives (1, -2, 3), and the
        // other rows keep their defaults.
        value.translation().set(value.translation().x + 1.0f, value.translation().y - 2.0f, 3.0f);
        m->setValue(value);
        return;
    }
    if (db::QuaternionAttribute* q = attribute.asQuaternion()) {
        const KQP::Quat d = q->getDefault();
        // Four halves make a unit quaternion, as 4 * 0.25 = 1. If that happens to be the default,
        // the identity is used instead.
        q->setValue(same(d, KQP::Quat(0.5f, 0.5f, 0.5f, 0.5f)) ? KQP::Quat(0, 0, 0, 1)
                                                               : KQP::Quat(0.5f, 0.5f, 0.5f, 0.5f));
        return;
    }
}

/// The members a file carries, below `composite` (compounds entered; node
/// names, referenced values and node containers left out).
void collectStoredMembers(db::CompositeAttribute& composite, std::vector<db::Attribute*>& out)
{
    for (unsigned i = 0; i < composite.size(); ++i) {
        db::Attribute* member = composite.getAttribute(i);
        // The name has to stay out, since the round trip finds the reloaded node by "Subject" and
        // an edited name would break that lookup.
        if (member->getDef().hasFlag(db::ATTRDEF_NODE_NAME) || member->isReferenced() || member->isNodeContainer())
            continue;
        // Compounds are flattened to their innermost members, so the edits work on those rather
        // than on a compound as a whole.
        if (db::CompositeAttribute* inner = member->asComposite())
            collectStoredMembers(*inner, out);
        else
            out.push_back(member);
    }
}

/// Every concrete scene node type the library registers.
std::vector<std::wstring> registeredSceneTypes()
{
    std::vector<db::NodeDef*> defs;
    db::Registry::getInstance().getAllNodeDefs(defs);
    std::vector<std::wstring> classIDs;
    // The registry can hold definitions of other namespaces. The cast keeps only those built on
    // the scene library's own NodeDef.
    for (db::NodeDef* def : defs)
        if (def->getNamespaceID() == L"sg" && !def->isAbstract() && dynamic_cast<NodeDef*>(def))
            classIDs.push_back(def->getClassID());
    return classIDs;
}

// One edit saves values the file has to carry, the other saves values it leaves out and the reload
// has to restore.
enum class Edit { UnlikeDefault, BackToDefinitionDefault };

// Setting one member may change another, as BaseA does with BaseB, so the final values are not
// predicted here. The round trip compares the reloaded node with the edited one instead.
void editMembers(Node& node, Edit edit)
{
    std::vector<db::Attribute*> members;
    collectStoredMembers(node, members);
    for (db::Attribute* member : members) {
        // In the second mode only members that a new node starts away from the definition's
        // default are touched.
        if (edit == Edit::UnlikeDefault)
            setUnlikeDefault(*member);
        else if (!member->isDefaultValue())
            member->setToDefaultValue();
    }
}

class NodeRoundTrip : public ::testing::Test {
protected:
    // The logger must be declared before identity, which takes its address, because members are
    // constructed in declaration order.
    SceneLogger logger;
    ProductIdentity identity{&logger};
};

TEST_F(NodeRoundTrip, EveryTypeKeepsEveryMemberThroughXMLAndBinary)
{
    const std::vector<std::wstring> classIDs = registeredSceneTypes();
    // Guards against an empty or nearly empty registry, with which the loops below would pass
    // without testing much.
    ASSERT_GT(classIDs.size(), 100u);
    using Save = std::function<std::string(Scene&)>;
    using Load = std::function<std::unique_ptr<Scene>(const std::string&)>;
    const struct Format {
        const char* name;
        Save save;
        Load load;
    } formats[] = {
        {"XML", [](Scene& s) { return saveSceneXML(s); }, [](const std::string& t) { return loadSceneXML(t); }},
        {"binary", saveSceneBinary, loadSceneBinary},
    };
    // Each type makes four round trips, two edits times two formats. A failed ASSERT in this body
    // ends the whole test and skips the remaining types, whereas differences found by
    // expectSameMembers let the loops go on.
    for (const std::wstring& classID : classIDs)
        for (Edit edit : {Edit::UnlikeDefault, Edit::BackToDefinitionDefault})
            for (const Format& format : formats) {
                SCOPED_TRACE(std::string(classID.begin(), classID.end()) + " " + format.name +
                             (edit == Edit::UnlikeDefault ? " unlike default" : " definition default"));
                // A fresh scene for each combination keeps one edit from leaking into the next.
                Scene scene(L"Original");
                Node* node = scene.makeNode(classID, L"Subject");
                ASSERT_NE(node, nullptr);
                editMembers(*node, edit);
                const std::string saved = format.save(scene);
                std::unique_ptr<Scene> loaded = format.load(saved);
                ASSERT_NE(loaded, nullptr);
                Node* reloaded = loaded->findNode(L"Subject", false);
                ASSERT_NE(reloaded, nullptr);
                // Compares addresses: both scenes must use the same registered definition object,
                // not merely an equal one.
                EXPECT_EQ(&reloaded->getNodeDef(), &node->getNodeDef());
                expectSameMembers(*node, *reloaded, classID);
            }
}

TEST_F(NodeRoundTrip, BaseBFollowsBaseAInEveryType)
{
    for (const std::wstring& classID : registeredSceneTypes()) {
        SCOPED_TRACE(std::string(classID.begin(), classID.end()));
        Scene scene(L"Bases");
        Node* node = scene.makeNode(classID, L"Subject");
        ASSERT_NE(node, nullptr);
        db::BoolAttribute& baseA = *node->getAttribute(Node::BaseAIndex)->asBool();
        db::BoolAttribute& baseB = *node->getAttribute(Node::BaseBIndex)->asBool();
        // Following here means taking the opposite value: true in BaseA gives false in BaseB. The
        // three steps cover a change in both directions, whatever value BaseA starts with.
        for (bool a : {true, false, true}) {
            baseA.setValue(a);
            EXPECT_EQ(baseB.getValue(), !a);
        }
    }
}

} // namespace node_round_trip_test
} // namespace sg::test
