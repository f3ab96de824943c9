/*
 * Follows a textual path from a start attribute to the one it names, a token at a time.
 * findAttribute has validatePath check the syntax, then collects characters and passes each
 * finished token to find. The separator before a token picks the lookup: child node by name,
 * composite member by name or member by index. A successful lookup moves the current attribute on;
 * a failed one leaves it in place, puts the reason in m_error and ends the walk.
 */
#include "scenegraph/scene/PathResolver.h"

#include "database/attributes/CompositeAttribute.h"
#include "database/nodes/NodeContainer.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/scene/Node.h"

#include <algorithm>
#include <cwctype>

namespace sg {

namespace {

// The closing bracket is not listed: the walk skips it, and the index before it is resolved at the
// next separator or at the end.
bool isSeparator(wchar_t c) { return c == L'.' || c == L'[' || c == L'|'; }

// Gives null for a null attribute as well as for one that is not a scene node, so callers need a
// single check.
Node* asSceneNode(db::Attribute* attribute)
{
    return attribute && attribute->isNodeType(Node::Def) ? dynamic_cast<Node*>(attribute) : nullptr;
}

} // namespace

void PathResolver::setError(const std::wstring& message)
{
    // The buffer has a fixed size, so a longer message is cut to leave room for the terminator.
    const std::size_t length = std::min(message.size(), m_error.size() - 1);
    std::copy_n(message.begin(), length, m_error.begin());
    m_error[length] = L'\0';
}

bool PathResolver::validatePath(const wchar_t* path)
{
    bool afterSeparator = false;
    int brackets = 0;
    for (std::size_t i = 0; path[i] != L'\0'; ++i) {
        const wchar_t c = path[i];
        // A closing bracket also sets afterSeparator, yet a dot or an opening bracket may follow
        // it directly, as in a[0].b or a[0][1]. This flag lets those two through.
        const bool afterBracket = i > 0 && path[i - 1] == L']';
        bool error = false;
        switch (c) {
        case L'\'':
            afterSeparator = false;
            break;
        case L'\\':
            // A final backslash escapes nothing: the walk stops at the end.
            if (path[i + 1] != L'\0')
                ++i;
            afterSeparator = false;
            break;
        case L'.':
            error = afterSeparator && !afterBracket;
            afterSeparator = true;
            break;
        case L'[':
            error = afterSeparator && !afterBracket;
            ++brackets;
            afterSeparator = true;
            break;
        case L']':
            // Refuses empty brackets, since the opening one has just set afterSeparator.
            error = afterSeparator;
            --brackets;
            afterSeparator = true;
            break;
        case L'|':
            error = afterSeparator;
            afterSeparator = true;
            break;
        default:
            afterSeparator = false;
        }
        if (error) {
            setError(L"Syntax error near character " + std::to_wstring(i));
            return false;
        }
    }
    if (brackets != 0) {
        setError(L"Brack Missmatch");
        return false;
    }
    return true;
}

bool PathResolver::findAttribute(const wchar_t* path, db::Attribute& start, db::Attribute*& result)
{
    // Set before validation, so a malformed path leaves result at start, and an empty path
    // succeeds with start itself.
    result = &start;
    if (!validatePath(path))
        return false;
    std::wstring token;
    // A path without a leading separator begins with a child lookup. In a.b[2], a is a child node,
    // b its attribute and 2 an index into b.
    FindMethod method = NodeByName;
    bool quoting = false;
    const auto take = [&token](wchar_t c) {
        // Keeps a token to at most MaxTokenBufferSize - 1 characters; one more ends the search
        // with failure.
        if (token.size() >= std::size_t(MaxTokenBufferSize - 1)) {
            logError(L"The permitted maximum number of characters in a token has been exceeded please increase the "
                     L"value of PathResolver::MaxTokenBufferSize.");
            return false;
        }
        token.push_back(c);
        return true;
    };
    std::size_t i = 0;
    for (; path[i] != L'\0'; ++i) {
        const wchar_t c = path[i];
        // Quotes only switch the mode and are not stored. Inside them separators are ordinary
        // characters, though a backslash still escapes the next one.
        if (c == L'\'') {
            quoting = !quoting;
        } else if (c == L'\\') {
            if (path[i + 1] == L'\0')
                break;
            if (!take(path[++i]))
                return false;
        } else if (quoting) {
            if (!take(c))
                return false;
        } else if (isSeparator(c)) {
            // An empty token is skipped, as happens with a leading separator: .name looks up an
            // attribute of start itself.
            if (!token.empty() && !find(path, result, token, method, i))
                return false;
            token.clear();
            // Chosen only after the finished token is resolved, because the separator governs the
            // token that follows it.
            method = c == L'.' ? AttributeByName : c == L'[' ? AttributeByIndex : NodeByName;
        } else if (c != L']') {
            if (!take(c))
                return false;
        }
    }
    // The last token has no separator after it, so it is resolved here.
    return token.empty() || find(path, result, token, method, i);
}

bool PathResolver::find(const wchar_t* path, db::Attribute*& current, const std::wstring& token, FindMethod method,
                        std::size_t)
{
    if (!current)
        return false;
    switch (method) {
    case NodeByName:
        return findNodeByName(path, current, token);
    case AttributeByName:
        return findAttributeByName(path, current, token);
    case AttributeByIndex:
        return findAttributeByIndex(path, current, token);
    }
    return true;
}

bool PathResolver::findNodeByName(const wchar_t*, db::Attribute*& current, const std::wstring& token)
{
    db::Attribute* found = nullptr;
    // A scene node is asked first because findChild also covers its instance children, which a
    // container lookup would not.
    if (Node* node = asSceneNode(current)) {
        found = node->findChild(token);
    } else if (db::NodeContainer* container = current->asNodeContainer()) {
        // A member that is not a scene node counts as not found.
        found = asSceneNode(container->find(token));
    } else {
        setError(L"'" + current->getName() + L"' is not a sg::Node or db::NodeContainer therefore it does not have a "
                 L"child called " + token);
        return false;
    }
    if (!found) {
        setError(L"Unable to find a child node called '" + token + L"' in the node '" + current->getName() + L"'");
        return false;
    }
    // Assigned only on success, so the messages above can still name the attribute that was
    // searched.
    current = found;
    return true;
}

bool PathResolver::findAttributeByName(const wchar_t*, db::Attribute*& current, const std::wstring& token)
{
    db::CompositeAttribute* composite = current->asComposite();
    if (!composite) {
        setError(L"'" + current->getName() + L"' is not a composite attribute");
        return false;
    }
    db::Attribute* member = composite->findAttribute(token);
    if (!member) {
        setError(L"Unable to find an attribute named '" + token + L"' in the composite '" + current->getName() + L"'");
        return false;
    }
    current = member;
    return true;
}

bool PathResolver::findAttributeByIndex(const wchar_t*, db::Attribute*& current, const std::wstring& token)
{
    unsigned long index = 0;
    // One non-digit rejects the whole token, so a sign or a space fails. For 42, index goes from 0
    // to 4 to 42.
    for (const wchar_t c : token) {
        if (!std::iswdigit(c)) {
            setError(L"Unable to convert '" + token + L"' into an integer");
            return false;
        }
        // Past any member count: the lookup below fails instead of wrapping.
        index = std::min(index * 10 + unsigned(c - L'0'), 0xFFFFFFFFul);
    }
    db::CompositeAttribute* composite = current->asComposite();
    if (!composite) {
        setError(L"'" + current->getName() + L"' is not a composite attribute");
        return false;
    }
    // The range check is left to getAttribute, whose null result is reported as a missing index.
    db::Attribute* member = composite->getAttribute(unsigned(index));
    if (!member) {
        setError(L"Unable to find an attribute of index '" + std::to_wstring(index) + L"' in the composite '" +
                 current->getName() + L"'");
        return false;
    }
    current = member;
    return true;
}

} // namespace sg
