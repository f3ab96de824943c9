/*
 * Loads a file's text into a string attribute when that output is computed. compute hands over to
 * computeFileOut, which reads the bytes through FileAccess and converts them with textOf.
 */
#include "scenegraph/nodetypes/FileOpenNode.h"

#include "scenegraph/base/FileAccess.h"
#include "scenegraph/base/Log.h"
#include "scenegraph/scene/Scene.h"

namespace sg {

FileOpenNode::FileOpenNode(const std::wstring& name, NodeDef* def, bool loading)
    : OptionNode(name, def ? def : &Def, loading)
{
}

void FileOpenNode::compute(db::Attribute* attribute)
{
    OptionNode::compute(attribute);
    if (attribute == option<FileOut>())
        computeFileOut();
}

std::wstring FileOpenNode::textOf(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The unsigned step keeps bytes from 0x80 up at 128 to 255 where char is signed;
        // multi-byte encodings are not decoded.
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0)
            break;
        // Just the CR is dropped and the next pass adds the LF, so "a\r\nb" becomes "a\nb". A lone
        // or final CR is kept.
        if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text.push_back(static_cast<wchar_t>(byte));
    }
    return text;
}

void FileOpenNode::computeFileOut()
{
    const std::wstring name = option<Filename>()->getValue();
    const Scene* scene = getScene();
    std::string bytes;
    std::wstring refusal;
    switch (FileAccess::readSceneFile(name, scene ? scene->getFolder() : std::wstring(), bytes, refusal)) {
    case FileAccess::Result::Read:
        option<FileOut>()->setValue(textOf(bytes));
        return;
    case FileAccess::Result::Refused:
        logWarning(L"File open node '%ls' did not read '%ls': %ls", getName().c_str(), name.c_str(), refusal.c_str());
        return;
    case FileAccess::Result::Missing:
        return;
    }
}

} // namespace sg
