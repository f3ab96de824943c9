// File translators: the key of a file, the dialog filters, the translator
// class's lists, and importing and exporting through the settings.

#include "core/tests/CoreTestSupport.h"

#include "core/objects/XModule.h"
#include "core/objects/XTranslator.h"

#include <map>

namespace KQX::test {
namespace translator_test {
// The tests follow a file from its path to the translator that handles it. TranslatorKey turns the
// path into an upper-case key, alone or with the help of the registered translators, and the
// settings use the translator found to import or export, logging why when they cannot.
// TestTranslator stands in for a real translator: its result is set by the test and it records the
// calls it gets. The fixture registers such translators in the settings database, and the last
// test checks what remains when one of two modules is unregistered.
TEST(TranslatorKeyTest, TheKeyIsTakenFromTheFileName)
{
    // Without a list of translators the key is what follows the first full stop of the file name,
    // in upper case. In "/data/v1.2/scene.rig.xml" the folders are dropped first, so
    // "scene.rig.xml" gives "RIG.XML". No full stop, or nothing after it, gives an empty key.
    const struct {
        const wchar_t* path;
        const wchar_t* key;
    } cases[] = {
        {L"a.rig.xml", L"RIG.XML"},
        {L"/home/me/walk.zrf", L"ZRF"},
        // Fault: the first full stop of the whole path was taken, so a
        // folder like ".config" picked the key "CONFIG/WALK.ZRF".
        {L"~/.config/walk.zrf", L"ZRF"},
        {L"/data/v1.2/scene.rig.xml", L"RIG.XML"},
        {L"/data/v1.2/README", L""},
        {L"noextension", L""},
        {L"trailing.", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslatorKey(c.path), c.key) << c.path;
}

TEST(TranslatorKeyTest, RegisteredExtensionsMatchAsSuffixesLongestFirst)
{
    TestTranslator zrf(L"ZRF"), rig(L"RIG.XML"), xml(L"XML");
    // The map holds plain pointers to the local translators above, which therefore have to outlive
    // it.
    const std::map<std::wstring, XTranslatorDef*> translators{{L"ZRF", &zrf}, {L"RIG.XML", &rig}, {L"XML", &xml}};
    // A suffix counts only when a full stop stands before it: "walk.brig.xml" ends in the letters
    // of "RIG.XML" but matches just "XML". "walk.rig.xml" matches both, and the longer one wins.
    // Case does not matter, and a folder's suffix is not looked at.
    const struct {
        const wchar_t* path;
        const wchar_t* key;
    } cases[] = {
        // Fault: the text after the first full stop was the key, so a name
        // with another full stop found no translator.
        {L"walk.v2.zrf", L"ZRF"},
        {L"/home/me/walk.zrf", L"ZRF"},
        {L"/data/v1.2/WALK.Zrf", L"ZRF"},
        {L"walk.rig.xml", L"RIG.XML"},
        {L"walk.v2.RIG.XML", L"RIG.XML"},
        {L"walk.xml", L"XML"},
        {L"walk.brig.xml", L"XML"},
        // No registered extension: the plain key, for the messages.
        {L"walk.xzrf", L"XZRF"},
        {L"walk.tar.gz", L"TAR.GZ"},
        {L"walkzrf", L""},
        {L"/data/a.zrf/walk", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslatorKey(c.path, translators), c.key) << c.path;
    // With nothing registered there is no suffix to match, so the key falls back to the text after
    // the first full stop.
    EXPECT_EQ(TranslatorKey(L"walk.v2.zrf", {}), L"V2.ZRF") << "without translators";
}

TEST(TranslatorDefTest, HasTheTranslatorTypeAndNoNodeType)
{
    const XTranslatorDef& definition = XTranslator::Definition;
    EXPECT_EQ(definition.ObjectTypes(), (std::vector<std::wstring>{L"Object", L"Translator"}));
    EXPECT_TRUE(definition.NodeTypes().empty());
    EXPECT_EQ(definition.NodeType(), L"");
    // -1 stands for having no node type, in step with the empty list and the empty name above.
    EXPECT_EQ(definition.NodeTypeID(), -1);
    EXPECT_TRUE(definition.IsTranslator());
    EXPECT_EQ(definition.Extension(), L"");
    EXPECT_FALSE(definition.SupportsImport());
    EXPECT_FALSE(definition.SupportsExport());
    // One handle alive (the definition's own test object aside) blocks
    // nothing; a second one blocks unregistering.
    EXPECT_TRUE(definition.CanUnregister());
    // Both handles stay in scope for the check, since it is the handles alive at that moment that
    // count.
    XTranslator one, two;
    EXPECT_FALSE(definition.CanUnregister());
}

class TranslatorTest : public CoreFixture {
protected:
    /// Registers the translator into the settings database, which owns it.
    TestTranslator* add(TestTranslator* translator)
    {
        // The module handle is a temporary, but the registration stays with the settings. The
        // pointer returned is for setting up and inspecting the translator; the test must not
        // delete it.
        XModule(app().Settings()).Register(translator);
        return translator;
    }
};

TEST_F(TranslatorTest, DialogFiltersListOnlyTheTranslatorsOfTheirDirection)
{
    TestTranslator* both = add(new TestTranslator(L"BVH", true, true));
    both->filter = L"Motion (*.bvh)|*.bvh";
    // The two flags are import and then export, so this one must be missing from the import
    // filter.
    TestTranslator* exportOnly = add(new TestTranslator(L"OBJ", false, true));
    exportOnly->filter = L"Meshes (*.obj)|*.obj";
    const auto& translators = app().Settings().Translators();
    // The entry for all files comes first, then label and pattern pairs, with a bar between all
    // parts.
    EXPECT_EQ(TranslatorDialogFilter(translators, XTranslatorDirection::Import),
              L"All Files (*.*)|*.*|Motion (*.bvh)|*.bvh");
    EXPECT_EQ(TranslatorDialogFilter(translators, XTranslatorDirection::Export),
              L"All Files (*.*)|*.*|Motion (*.bvh)|*.bvh|Meshes (*.obj)|*.obj");
}

TEST_F(TranslatorTest, ImportAndExportAnswerWhetherTheyWorked)
{
    TestTranslator* zrf = add(new TestTranslator(L"ZRF", true, false));
    TestTranslator* rig = add(new TestTranslator(L"RIG.XML", true, true));
    const std::wstring noImport = L"Unable to import the file at \"/tmp/x.abc\"";
    struct Case {
        const char* what;
        std::wstring path;
        bool importing;
        bool translatorResult;
        bool answer;
        // The log lines expected for the case; an empty list means that a successful call logs
        // nothing.
        std::vector<std::wstring> messages;
    };
    // A failure always ends in the general message naming the path. A line with the reason is
    // added when the key has no translator or the translator lacks the direction. A path without
    // an extension has no type to name, and a translator that fails gets no extra line, so both
    // log one message.
    const Case cases[] = {
        {"no translator for the key", L"/tmp/x.abc", true, true, false,
         {L"No loaded plug-in reads the file type \"ABC\"", noImport}},
        {"no extension", L"/tmp/x", true, true, false, {L"Unable to import the file at \"/tmp/x\""}},
        {"a translator that imports", L"/tmp/.cfg/walk.zrf", true, true, true, {}},
        {"a translator that fails", L"/tmp/walk.zrf", true, false, false,
         {L"Unable to import the file at \"/tmp/walk.zrf\""}},
        {"a translator that does not export", L"/tmp/walk.zrf", false, true, false,
         {L"There are no file translators which support exporting to the format (\"ZRF\")",
          L"Unable to export the file to \"/tmp/walk.zrf\""}},
        {"two suffixes", L"/tmp/a.rig.xml", false, true, true, {}},
        {"a full stop before the extension", L"/tmp/walk.v2.zrf", true, true, true, {}},
    };
    for (const Case& c : cases) {
        // Both translators get the same result, so it does not matter here which of them the path
        // picks.
        zrf->result = rig->result = c.translatorResult;
        // The log is shared by the cases and has to be emptied for the counts below to be those of
        // this case.
        logger.lines.clear();
        const bool answer = c.importing ? app().Settings().ImportFile(c.path) : app().Settings().ExportFile(c.path);
        EXPECT_EQ(answer, c.answer) << c.what;
        std::vector<std::wstring> messages;
        for (const auto& line : logger.lines)
            messages.push_back(line.text);
        // Equal totals together with one hit for each expected text rule out extra lines. The
        // order of the messages is not checked.
        EXPECT_EQ(messages.size(), c.messages.size()) << c.what;
        for (const std::wstring& message : c.messages)
            EXPECT_EQ(logger.countContaining(message), 1) << c.what;
    }
    // The calls add up over the whole table. The failed import is among them because the
    // translator was asked; the refused export is not, because the direction is checked before the
    // translator is called.
    EXPECT_EQ(zrf->calls, (std::vector<std::wstring>{L"import /tmp/.cfg/walk.zrf", L"import /tmp/walk.zrf",
                                                      L"import /tmp/walk.v2.zrf"}));
    EXPECT_EQ(rig->calls, std::vector<std::wstring>{L"export /tmp/a.rig.xml"});
}

/// A plug-in's translator with no object type of its own: every such
/// translator shares "Translator".
class PlainTranslator : public XTranslatorDef {
public:
    explicit PlainTranslator(std::wstring extension) : m_extension(std::move(extension)) {}
    // Returns a reference to the member, so it is good for as long as the definition lives.
    // Nothing else is overridden, which leaves the object type inherited.
    const std::wstring& Extension() const override { return m_extension; }

private:
    std::wstring m_extension;
};

TEST_F(TranslatorTest, UnloadingOneOfTwoPluginsKeepsTheSharedTypeKnown)
{
    // Two modules on the same database play two plug-ins, each taking back just what it
    // registered.
    XModule first(app().Settings()), second(app().Settings());
    auto* zrf = new PlainTranslator(L"ZRF");
    auto* rig = new PlainTranslator(L"RIG.XML");
    first.Register(zrf);
    second.Register(rig);
    ASSERT_EQ(zrf->ObjectType(), TranslatorTypeName);
    ASSERT_NE(app().Settings().ObjectDefinition(TranslatorTypeName), nullptr);

    // From here on the test no longer uses the zrf pointer.
    ASSERT_TRUE(first.Unregister());
    // Both translators had registered under the one type name, so removing the first must leave
    // the name pointing to the second and not drop it.
    EXPECT_EQ(app().Settings().ObjectDefinition(TranslatorTypeName), rig) << "the remaining plug-in's translator";
    EXPECT_EQ(app().Settings().Translators().count(L"RIG.XML"), 1u);
    EXPECT_EQ(app().Settings().Translators().count(L"ZRF"), 0u);
    ASSERT_TRUE(second.Unregister());
    // The type name goes away with the last translator that has it.
    EXPECT_EQ(app().Settings().ObjectDefinition(TranslatorTypeName), nullptr);
}

} // namespace translator_test
} // namespace KQX::test
