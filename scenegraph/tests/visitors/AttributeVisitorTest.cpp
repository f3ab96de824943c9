#include "database/attributes/FloatAttribute.h"
#include "scenegraph/visitors/AttributeVisitor.h"
#include "scenegraph/tests/support/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sg {
namespace {

using test::ProbeNode;

/// Records the names it visits; refuses to go below `stopAt`.
class NameRecorder : public AttributeVisitor {
public:
    bool preVisit(db::Attribute* attribute) override
    {
        names.push_back(attribute->getName());
        return attribute->getName() != stopAt;
    }
    using AttributeVisitor::preVisit;

    std::wstring stopAt;
    std::vector<std::wstring> names;
};

TEST(AttributeVisitor, WalksMembersButNotThoseOutsideTheGraph)
{
    ProbeNode probe(L"P");
    probe.addDynamicFloatArray(L"Samples", 0.0f, 0.0f, 1.0f)->resize(2);
    NameRecorder recorder;
    recorder.stopAt = L"Triple";
    recorder.visitChildAttributes(&probe);
    // Members with flag 512 ("AllowCompute", the containers and pointer
    // arrays) are skipped; a refused member's own members are not visited;
    // the node itself is not pre-visited.
    const std::vector<std::wstring> expected = {L"Name",  L"BaseA",  L"BaseB",  L"Input", L"Output", L"Count",
                                                L"Pair",  L"First",  L"Second", L"Triple", L"Samples"};
    EXPECT_EQ(recorder.names, expected);

    recorder.names.clear();
    recorder.visitChildAttributes(&probe.input()); // a leaf has no members
    EXPECT_TRUE(recorder.names.empty());
}

TEST(DualAttributeVisitor, PairsMembersUpToTheSmallerCount)
{
    struct PairRecorder : DualAttributeVisitor {
        bool preVisit(db::Attribute* a, db::Attribute* b) override
        {
            pairs.push_back(a->getName() + L"/" + b->getName());
            return true;
        }
        std::vector<std::wstring> pairs;
    } recorder;
    ProbeNode probe(L"P");
    recorder.visitChildAttributes(&probe.triple(), &probe.pair());
    EXPECT_EQ(recorder.pairs, (std::vector<std::wstring>{L"First/First", L"Second/Second"}));
    recorder.pairs.clear();
    recorder.visitChildAttributes(&probe.pair(), &probe.input());
    EXPECT_TRUE(recorder.pairs.empty());
}

} // namespace
} // namespace sg
