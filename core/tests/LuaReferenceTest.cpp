// The Lua reference of docs/ against the functions the core binds: every
// function of the table, by its id and name under its set's heading, and
// no row for a function the table does not have; and the description of
// every function's arguments and answer, whole and in the reference.
#include "core/lua/XLuaFunctionDocs.h"
#include "core/lua/XLuaFunctions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace KQX::test {
namespace lua_reference_test {

std::string referenceText()
{
    std::ifstream file(KALVORA_LUA_REFERENCE);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The core's rows of the reference by id: the set heading above the row
/// and the function's name.
std::map<int, std::pair<std::string, std::string>> coreRows(const std::string& text)
{
    std::map<int, std::pair<std::string, std::string>> rows;
    const std::regex heading(R"(^### (\w+): functions of)");
    const std::regex row(R"(^\| (\d+) \| `(\w+)` \|)");
    std::istringstream lines(text);
    std::string line, set;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, heading))
            set = match[1];
        else if (std::regex_search(line, match, row))
            rows[std::stoi(match[1])] = {set, match[2]};
    }
    return rows;
}

TEST(LuaReferenceTest, EveryBoundFunctionHasItsRowUnderItsSetAndNoOtherRowIsThere)
{
    const std::string text = referenceText();
    ASSERT_FALSE(text.empty()) << KALVORA_LUA_REFERENCE;
    const auto rows = coreRows(text);
    // The sets in the order of the enumeration, as the reference names them.
    const char* const setNames[] = {"Scene",    "Object",     "RenderObject", "Transform", "JointLimit",
                                    "IKHandle", "Trajectory", "PhysicsBody",  "Attribute", "ObjectGroup",
                                    "Keyframe", "Vector3",    "Quaternion",   "Matrix"};
    for (const XLuaFunction& function : XLuaFunctions()) {
        const auto found = rows.find(function.id);
        ASSERT_NE(found, rows.end()) << function.name << " (" << function.id << ") has no row";
        EXPECT_EQ(found->second.second, function.name) << function.id;
        EXPECT_EQ(found->second.first, setNames[static_cast<int>(function.set)]) << function.name;
    }
    EXPECT_EQ(rows.size(), XLuaFunctions().size());
}

TEST(LuaReferenceTest, EveryFunctionIsDescribedOnceByItsIdAndNameAndTheReferenceShowsIt)
{
    std::map<int, const XLuaFunctionDoc*> docs;
    for (const XLuaFunctionDoc& doc : XLuaFunctionDocs()) {
        EXPECT_TRUE(docs.emplace(doc.id, &doc).second) << doc.name << " (" << doc.id << ") is described twice";
        const std::string arguments = doc.arguments, answer = doc.answer;
        EXPECT_TRUE(arguments.size() >= 2 && arguments.front() == '(' && arguments.back() == ')')
            << doc.name << ": " << arguments;
        EXPECT_FALSE(answer.empty()) << doc.name;
    }
    for (const XLuaFunction& function : XLuaFunctions()) {
        const auto found = docs.find(function.id);
        if (found == docs.end()) {
            ADD_FAILURE() << function.name << " (" << function.id << ") has no description";
            continue;
        }
        EXPECT_STREQ(found->second->name, function.name) << function.id;
        docs.erase(found);
    }
    for (const auto& [id, doc] : docs)
        ADD_FAILURE() << doc->name << " (" << id << ") describes a function the core does not have";

    // The reference's row of a function carries its description's texts.
    const std::string text = referenceText();
    for (const XLuaFunctionDoc& doc : XLuaFunctionDocs()) {
        const std::string row = "| " + std::to_string(doc.id) + " | `" + doc.name + "` | `" + doc.arguments + "` | " +
                                std::regex_replace(std::string(doc.answer), std::regex(R"(\|)"), R"(\|)") + " |";
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
}

} // namespace lua_reference_test
} // namespace KQX::test
