#pragma once
/// \file
/// Saving a scene as XML text or binary bytes and opening them as a new
/// scene, as a document does; and the product identity documents carry.

#include "database/Library.h"
#include "database/base/Log.h"
#include "database/formats/LoaderBinary.h"
#include "database/formats/LoaderXML.h"
#include "database/formats/SaverBinary.h"
#include "database/formats/SaverXML.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "scenegraph/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sg::test {

/// The scene as XML text; attributes `exclude` answers true for stay out.
inline std::string saveSceneXML(Scene& scene, bool (*exclude)(db::Attribute*) = nullptr)
{
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UTF8Encoding);
    db::SaverXML saver(out, 0);
    if (exclude)
        saver.setExcludeStrategy(exclude);
    EXPECT_TRUE(saver.save(scene));
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

/// The scene the text describes, as opening a document makes it; null when
/// the text holds no scene.
inline std::unique_ptr<Scene> loadSceneXML(const std::string& text)
{
    db::MemoryBlock block;
    db::MemoryOutputStream fill(block, db::UTF8Encoding);
    fill.write(text.data(), static_cast<unsigned>(text.size()));
    db::MemoryInputStream in(block);
    db::LoaderXML loader(in, 0, nullptr);
    std::unique_ptr<db::Node> node(loader.load());
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

/// The scene in the binary format.
inline std::string saveSceneBinary(Scene& scene)
{
    db::MemoryBlock block;
    db::MemoryOutputStream out(block, db::UCS2Encoding);
    db::SaverBinary saver(out, 0);
    EXPECT_TRUE(saver.save(scene));
    return std::string(reinterpret_cast<const char*>(block.getBlock()), block.getUsedSize());
}

/// The scene the binary bytes describe; null when they hold no scene.
inline std::unique_ptr<Scene> loadSceneBinary(const std::string& bytes)
{
    db::MemoryBlock block;
    db::MemoryOutputStream fill(block, db::UCS2Encoding);
    fill.write(bytes.data(), static_cast<unsigned>(bytes.size()));
    db::MemoryInputStream in(block);
    db::LoaderBinary loader(in, 0, nullptr);
    std::unique_ptr<db::Node> node(loader.load());
    if (!dynamic_cast<Scene*>(node.get()))
        return nullptr;
    return std::unique_ptr<Scene>(static_cast<Scene*>(node.release()));
}

/// Documents carry the product's identity, as the program sets it at start;
/// this sets it (with `logger` for the database's lines) while it lives.
class ProductIdentity {
public:
    explicit ProductIdentity(KQutils::BasicLogger* logger) : m_previous(db::getLogger())
    {
        db::initLibrary(logger, L"Kalvora", L"2.1.0");
    }
    ~ProductIdentity() { db::initLibrary(m_previous, L"", L""); }
    ProductIdentity(const ProductIdentity&) = delete;
    ProductIdentity& operator=(const ProductIdentity&) = delete;

private:
    KQutils::BasicLogger* m_previous;
};

} // namespace sg::test
