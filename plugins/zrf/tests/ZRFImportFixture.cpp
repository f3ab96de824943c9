/*
 * Prepares a scene that can take an import and carries a test's model through it: the model is
 * saved to a file, the file is imported, and the results are found by name. The import options are
 * written to the application's settings, so a test sets them before it imports. Lookups list the
 * scene afresh on each call.
 */
#include "plugins/zrf/tests/ZRFImportFixture.h"

#include "plugins/zrf/ZRFSceneImport.h"

#include "core/database/XSceneGraph.h"
#include "core/objects/XDeformers.h"
#include "core/objects/XDependencyObjects.h"
#include "core/objects/XModule.h"
#include "core/objects/XShapes.h"
#include "platform/kqutils/StringUtils.h"

namespace zrfplugin::test {

void ZRFImportFixture::SetUp()
{
    CommandFixture::SetUp();
    for (KQX::XObjectDef* definition : std::initializer_list<KQX::XObjectDef*>{
             new KQX::XMeshDef, new KQX::XMeshInstanceDef, new KQX::XDeformerDef, new KQX::XSkinClusterDef,
             new KQX::XBlendShapeDef, new KQX::XMaterialDef})
        scene().CoreModule().Register(definition);
    // Tests count undo steps, so the history starts empty after the setup.
    scene().SceneGraph()->clearUndoHistory();
}

void ZRFImportFixture::setOptions(int mode, int linearUnits, int angularUnits, bool characterize)
{
    KQX::XChangeBlock block(app().Settings(), L"options");
    KQX::XImportFile settings = options();
    // Zero is a real enumeration value, so a negative number means keep; characterize has no such
    // mark and is written on each call.
    if (mode >= 0)
        settings.ImportMode().SetEnumeration(mode);
    if (linearUnits >= 0)
        settings.LinearUnits().SetEnumeration(linearUnits);
    if (angularUnits >= 0)
        settings.AngularUnits().SetEnumeration(angularUnits);
    settings.Characterize().SetBoolean(characterize);
}

std::wstring ZRFImportFixture::save(const ZRF::XModel& model, const std::wstring& name)
{
    const std::wstring path = folder() + name;
    EXPECT_TRUE(model.Save(KQutils::wstringToString(path))) << model.LastError();
    return path;
}

bool ZRFImportFixture::import(const ZRF::XModel& model) { return importFile(scene(), save(model)); }

KQX::XObject ZRFImportFixture::named(const std::wstring& name)
{
    KQutils::Vector<KQX::XObject> objects;
    scene().Objects(objects);
    for (const KQX::XObject& object : objects)
        if (object.Name() == name)
            return object;
    // An unknown name gives a default-constructed object and no test failure, so the caller has to
    // check.
    return KQX::XObject();
}

int ZRFImportFixture::countNamed(const std::wstring& name)
{
    KQutils::Vector<KQX::XObject> objects;
    scene().Objects(objects);
    int count = 0;
    for (const KQX::XObject& object : objects)
        count += object.Name() == name ? 1 : 0;
    return count;
}

} // namespace zrfplugin::test
