// Path syntax checks and walks from a start to the node or attribute a path
// names.

#include "scenegraph/tests/support/SceneTestSupport.h"

#include "scenegraph/scene/PathResolver.h"

namespace sg {
namespace path_resolver_test {

using test::SceneFixture;

TEST(PathResolver, ValidatesSeparatorsAndBrackets)
{
    // A null error marks a path that must pass; otherwise the whole message has to match, position
    // included.
    struct Case {
        const wchar_t* path;
        const wchar_t* error; // null: valid
    };
    // The reported position counts from zero and names the second of two clashing separators: in
    // a..b the dots sit at 1 and 2, so the message says 2. A closing bracket may be followed by a
    // dot or another bracket but not by a bar, hence the failure at 4 in a[0]|b. With the C++
    // escape removed, the sixth path reads a\..b: its first dot is escaped, which leaves a single
    // separator.
    const Case cases[] = {
        {L"", nullptr},
        {L"a|b.c[3]", nullptr},
        {L"a[0].b", nullptr},
        {L"a[0][1]", nullptr},
        {L"a]b[c", nullptr}, // only the count of brackets is compared
        {L"a\\..b", nullptr},
        {L"a..b", L"Syntax error near character 2"},
        {L"a[0]|b", L"Syntax error near character 4"},
        {L"a||b", L"Syntax error near character 2"},
        {L"a.[1]", L"Syntax error near character 2"},
        {L"a[]", L"Syntax error near character 2"},
        {L"'x..y'", L"Syntax error near character 3"}, // quotes are not followed
        {L"a[0", L"Brack Missmatch"},
        {L"a\\", nullptr},
    };
    for (const Case& k : cases) {
        PathResolver resolver;
        EXPECT_EQ(resolver.validatePath(k.path), k.error == nullptr) << k.path;
        if (k.error) {
            EXPECT_STREQ(resolver.errorMessage(), k.error) << k.path;
        }
    }
}

// The source is made to fail a second time, in another way, after the copy is taken. A copy
// sharing the source's text would then report the bracket message instead of its own.
TEST(PathResolver, CopiesKeepTheirOwnMessage)
{
    PathResolver first;
    ASSERT_FALSE(first.validatePath(L"a..b"));
    PathResolver second(first);
    EXPECT_STREQ(second.errorMessage(), L"Syntax error near character 2");
    ASSERT_FALSE(first.validatePath(L"a[0"));
    EXPECT_STREQ(second.errorMessage(), L"Syntax error near character 2");
    // Compares the two pointers, not the texts, so each resolver must hold its own buffer.
    EXPECT_NE(second.errorMessage(), first.errorMessage());
}

class Paths : public SceneFixture {
protected:
    Paths()
    {
        hips = make(L"Hips");
        spine = make(L"Spine");
        hips->addChild(spine);
        // This name and the backslash one below contain characters that the path syntax reserves,
        // so a path reaches these nodes only by quoting or escaping them.
        dotted = make(L"a.b");
        dotted->addChild(make(L"c"));
        slashed = make(L"a\\b");
    }

    Node* hips = nullptr;
    Node* spine = nullptr;
    Node* dotted = nullptr;
    Node* slashed = nullptr;
};

TEST_F(Paths, WalksNamesMembersIndicesEscapesAndQuotes)
{
    db::Attribute& start = scene.getRootNodes();
    struct Case {
        const wchar_t* path;
        db::Attribute* expected;
    };
    // An empty path and a lone bar both end at the start itself. Hips.BaseA and Hips[6] must give
    // the same attribute, since a bracket index counts the node's members; this ties
    // Node::BaseAIndex to 6.
    const Case cases[] = {
        {L"", &start},
        {L"|", &start},
        {L"Hips|Spine", spine},
        {L"|Hips|Spine", spine},
        {L"Hips.BaseA", hips->getAttribute(Node::BaseAIndex)},
        {L"Hips[6]", hips->getAttribute(Node::BaseAIndex)},
        {L"Hips|Spine.Name", spine->getAttribute(0)},
        {L"'a.b'|c", dotted->findChild(L"c")},
        {L"a\\.b", dotted},
        {L"a\\\\b", slashed},
    };
    for (const Case& k : cases) {
        PathResolver resolver;
        db::Attribute* result = nullptr;
        EXPECT_TRUE(resolver.findAttribute(k.path, start, result)) << k.path << ": " << resolver.errorMessage();
        EXPECT_EQ(result, k.expected) << k.path;
    }
    // From a node, a leading separator names its own member.
    PathResolver resolver;
    // The start is now Hips instead of the root nodes, so the path needs no node name before the
    // dot.
    db::Attribute* result = nullptr;
    EXPECT_TRUE(resolver.findAttribute(L".BaseB", *hips, result));
    EXPECT_EQ(result, hips->getAttribute(Node::BaseBIndex));
    EXPECT_EQ(scene.findNode(L"Hips|Spine", false), spine);
}

TEST_F(Paths, FailedStepsSayWhy)
{
    db::Attribute& start = scene.getRootNodes();
    struct Case {
        const wchar_t* path;
        const wchar_t* error;
        // Where the walk stood when it failed: the last attribute found, or the start if the
        // syntax check refused the path before any step.
        db::Attribute* reached;
    };
    // An index too large for 32 bits is clamped, not refused as text: 99999999999 becomes
    // 4294967295 and then fails the range check just as 99 does. A minus sign already fails the
    // conversion.
    const Case cases[] = {
        {L"Hips.BaseA|x", L"'BaseA' is not a sg::Node or db::NodeContainer therefore it does not have a child called x",
         hips->getAttribute(Node::BaseAIndex)},
        {L"Hips[x]", L"Unable to convert 'x' into an integer", hips},
        {L"Hips[-1]", L"Unable to convert '-1' into an integer", hips},
        {L"Hips[99]", L"Unable to find an attribute of index '99' in the composite 'Hips'", hips},
        {L"Hips[99999999999]", L"Unable to find an attribute of index '4294967295' in the composite 'Hips'", hips},
        {L"Hips.Nope", L"Unable to find an attribute named 'Nope' in the composite 'Hips'", hips},
        {L"Hips.BaseA.x", L"'BaseA' is not a composite attribute", hips->getAttribute(Node::BaseAIndex)},
        {L"Hips|Nobody", L"Unable to find a child node called 'Nobody' in the node 'Hips'", hips},
        {L"Hips..x", L"Syntax error near character 5", &start},
    };
    for (const Case& k : cases) {
        PathResolver resolver;
        // Starts as null so that the check below proves the failing call wrote the attribute it
        // reached.
        db::Attribute* result = nullptr;
        EXPECT_FALSE(resolver.findAttribute(k.path, start, result)) << k.path;
        EXPECT_STREQ(resolver.errorMessage(), k.error) << k.path;
        EXPECT_EQ(result, k.reached) << k.path;
    }
    // Unlike the resolver, the scene's lookup gives null on failure, not the last attribute
    // reached, and logs the whole path.
    EXPECT_EQ(scene.findAttributeByPath(L"Hips|Nobody", true), nullptr);
    EXPECT_EQ(logger.count(L"Unable to find an attribute at 'Hips|Nobody'."), 1);
}

TEST_F(Paths, TokensHoldAtMost255Characters)
{
    const std::wstring longest(255, L'n');
    Node* node = make(longest);
    // Makes sure the node kept all 255 characters; with a shortened name the lookup below would
    // fail for another reason.
    ASSERT_EQ(node->getName(), longest);
    db::Attribute* result = nullptr;
    PathResolver resolver;
    EXPECT_TRUE(resolver.findAttribute(longest.c_str(), scene.getRootNodes(), result));
    EXPECT_EQ(result, node);

    // At 256 characters this is one past the limit.
    const std::wstring tooLong = longest + L"n";
    // Drops earlier log lines so that the count below covers this lookup alone.
    logger.lines.clear();
    EXPECT_FALSE(resolver.findAttribute(tooLong.c_str(), scene.getRootNodes(), result));
    EXPECT_EQ(logger.count(L"The permitted maximum number of characters in a token has been exceeded please "
                           L"increase the value of PathResolver::MaxTokenBufferSize."),
              1);
    // An overlong token is reported through the logger only, so a caller that reads just the
    // resolver's message finds it empty despite the failure.
    EXPECT_STREQ(resolver.errorMessage(), L"");
}

} // namespace path_resolver_test
} // namespace sg
