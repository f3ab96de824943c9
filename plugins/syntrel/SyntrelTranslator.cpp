/*
 * Hands each export to a SyntrelExporter built for the given scene and returns its answer; also
 * defines the translator's two strings and explicitly instantiates its object and definition
 * templates.
 */
#include "plugins/syntrel/SyntrelTranslator.h"

#include "core/objects/XTypedObjectImpl.h"
#include "plugins/syntrel/SyntrelExporter.h"

namespace syntrel {

const std::wstring SyntrelTranslatorDef::FileExtension = L"RIG.XML";
const std::wstring SyntrelTranslatorDef::FileFilter = L"Syntrel Files (*.rig.xml)|*.rig.xml;*.RIG.XML";

bool SyntrelTranslatorDef::Export(KQX::XScene& scene, const std::wstring& path)
{
    SyntrelExporter exporter(scene);
    return exporter.writeRig(path);
}

} // namespace syntrel

template class KQX::XTypedObject<syntrel::SyntrelTranslatorTable>;
template class KQX::XTypedDef<syntrel::SyntrelTranslatorTable>;
