#include "scenegraph/fuzz/SceneLoadChecks.h"

#include "database/attributes/CompositeAttribute.h"
#include "database/base/Log.h"
#include "database/base/ProductIdentity.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/streams/TextEncoding.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/scene/Scene.h"

#include <cstdio>
#include <cstdlib>

namespace sg::fuzz {

namespace {

const char* formName(SceneForm form) { return form == SceneForm::XML ? "XML" : "binary"; }

void readBelow(db::Attribute& attribute)
{
    db::CompositeAttribute* composite = attribute.asComposite();
    if (!composite) {
        // Reads the value up to date: a dirty output is computed first.
        (void)attribute.isDefaultValue();
        return;
    }
    // The size is asked again each time: a compute may change what a
    // composite holds.
    for (unsigned i = 0; i < composite->size(); ++i)
        if (db::Attribute* member = composite->getAttribute(i))
            readBelow(*member);
}

} // namespace

std::unique_ptr<Scene> openScene(SceneForm form, std::string_view bytes)
{
    db::MemoryBlock block;
    db::MemoryOutputStream fill(block, db::UTF8Encoding);
    if (!bytes.empty())
        fill.write(bytes.data(), static_cast<unsigned>(bytes.size()));
    db::MemoryInputStream in(block);
    std::unique_ptr<db::Node> node;
    if (form == SceneForm::XML) {
        db::LoaderXML loader(in, 0, nullptr);
        node.reset(loader.load());
    } else {
        db::LoaderBinary loader(in, 0, nullptr);
        node.reset(loader.load());
    }
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

std::string saveScene(Scene& scene, SceneForm form)
{
    db::MemoryBlock block;
    const bool binary = form == SceneForm::Binary;
    db::MemoryOutputStream out(block, binary ? db::UCS2Encoding : db::UTF8Encoding);
    bool saved = false;
    if (binary) {
        db::SaverBinary saver(out, 0);
        saved = saver.save(scene);
    } else {
        db::SaverXML saver(out, 0);
        saved = saver.save(scene);
    }
    if (!saved)
        return std::string();
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

void readEveryAttribute(Scene& scene) { readBelow(scene); }

void SceneLoadChecker::QuietLogger::log(Level level, const wchar_t* text)
{
    if (level == ERR && text)
        lastError = text;
}

SceneLoadChecker::SceneLoadChecker()
    : m_previousDatabaseLogger(db::setLogger(&m_logger)), m_previousSceneLogger(sg::setLogger(&m_logger)),
      m_previousProductID(db::getProductID()), m_previousProductVersion(db::getProductVersion())
{
    db::setProductIdentity(L"Kalvora", L"2.1.0");
}

SceneLoadChecker::~SceneLoadChecker()
{
    db::setProductIdentity(m_previousProductID, m_previousProductVersion);
    sg::setLogger(m_previousSceneLogger);
    db::setLogger(m_previousDatabaseLogger);
}

std::string SceneLoadChecker::describe(const std::string& finding) const
{
    std::string text = finding;
    if (!m_logger.lastError.empty())
        text += " (last error: " + db::UTF8FromWide(m_logger.lastError) + ")";
    return text;
}

SceneOutcome SceneLoadChecker::check(SceneForm form, std::string_view bytes)
{
    SceneOutcome outcome = checkLoad(form, bytes);
    // The logger's line goes with the input, so that an input allocates
    // nothing it does not free (the fuzzer's leak check stays quiet).
    std::wstring().swap(m_logger.lastError);
    return outcome;
}

SceneOutcome SceneLoadChecker::checkLoad(SceneForm form, std::string_view bytes)
{
    SceneOutcome outcome;
    std::string xml;
    std::string binary;
    {
        std::unique_ptr<Scene> loaded = openScene(form, bytes);
        if (!loaded)
            return outcome;
        outcome.loaded = true;
        readEveryAttribute(*loaded);
        xml = saveScene(*loaded, SceneForm::XML);
        binary = saveScene(*loaded, SceneForm::Binary);
    }
    if (xml.empty() || binary.empty()) {
        outcome.finding = describe("the loaded scene does not save");
        return outcome;
    }
    // A binary read keeps every value as saved, and so does an XML read of
    // what an XML read gave.
    outcome.finding = checkReopen(SceneForm::Binary, binary, xml, binary);
    if (!outcome.finding.empty() || form == SceneForm::XML) {
        if (outcome.finding.empty())
            outcome.finding = checkReopen(SceneForm::XML, xml, xml, binary);
        return outcome;
    }
    // The first XML read of a binary scene clamps values into their ranges
    // and replaces unknown enumeration entries: the scene it gives must
    // then reopen as itself in both forms.
    std::unique_ptr<Scene> clamped = openScene(SceneForm::XML, xml);
    if (!clamped) {
        outcome.finding = describe("the XML save of the loaded scene does not open");
        return outcome;
    }
    readEveryAttribute(*clamped);
    xml = saveScene(*clamped, SceneForm::XML);
    binary = saveScene(*clamped, SceneForm::Binary);
    clamped.reset();
    outcome.finding = checkReopen(SceneForm::XML, xml, xml, binary);
    if (outcome.finding.empty())
        outcome.finding = checkReopen(SceneForm::Binary, binary, xml, binary);
    return outcome;
}

std::string SceneLoadChecker::checkReopen(SceneForm form, const std::string& saved, const std::string& xml,
                                          const std::string& binary)
{
    const std::string what = std::string("the ") + formName(form) + " save of the scene ";
    std::unique_ptr<Scene> reopened = openScene(form, saved);
    if (!reopened)
        return describe(what + "does not open");
    readEveryAttribute(*reopened);
    if (saveScene(*reopened, SceneForm::XML) != xml)
        return describe(what + "opens as another scene (its XML save differs)");
    if (saveScene(*reopened, SceneForm::Binary) != binary)
        return describe(what + "opens as another scene (its binary save differs)");
    return std::string();
}

namespace {

SceneLoadChecker& processChecker()
{
    static SceneLoadChecker checker;
    return checker;
}

} // namespace

void initializeFuzzing()
{
    SceneLoadChecker& checker = processChecker();
    // The first scenes opened make what the library keeps for the whole
    // process (shared strings, the parsers' tables, the node types' static
    // data); made here, the first inputs neither pay for them nor set off
    // the fuzzer's leak check.
    const std::unique_ptr<Scene> scene(new Scene());
    for (const SceneForm form : {SceneForm::XML, SceneForm::Binary}) {
        const SceneOutcome outcome = checker.check(form, saveScene(*scene, form));
        if (!outcome.loaded || !outcome.finding.empty()) {
            std::fprintf(stderr, "A new scene does not open from its %s save: %s\n", formName(form),
                         outcome.finding.c_str());
            std::abort();
        }
    }
}

void fuzzOneInput(SceneForm form, const std::uint8_t* data, std::size_t size)
{
    const SceneOutcome outcome =
        processChecker().check(form, std::string_view(reinterpret_cast<const char*>(data), size));
    if (outcome.finding.empty())
        return;
    std::fprintf(stderr, "Finding: %s\n", outcome.finding.c_str());
    std::abort();
}

} // namespace sg::fuzz
