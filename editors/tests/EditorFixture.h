#pragma once
/// \file
/// The editors' test set-up: the started application with every command,
/// the rig definitions and the attribute editor's settings object in the
/// active scene, and the attribute caches with their protected operations
/// opened for the tests.

#include "core/tests/CommandFixture.h"
#include "editors/attributes/XAttributeCaches.h"

#include <string>

namespace KQXUI::test {

/// The caches as the attribute control holds them, operations made public.
class CachesProbe : public XAttributeCaches {
public:
    using XAttributeCaches::XAttributeCaches;
    using XAttributeCaches::addObject;
    using XAttributeCaches::findAttributeGroupInCache;
    using XAttributeCaches::initializeDisplayFilter;
    using XAttributeCaches::isDisplayedAttributeChanged;
    using XAttributeCaches::loadAttributeCache;
    using XAttributeCaches::loadObjectCache;
    wxWindow* Window() const override { return nullptr; }

    /// The object cache, then the attribute cache.
    void load()
    {
        loadObjectCache();
        loadAttributeCache();
    }
    /// The object type names of the records, each followed by its count
    /// ("Joint x2").
    std::vector<std::wstring> recordSummary() const;
    /// The names of all objects, in order.
    std::vector<std::wstring> objectNames() const;
};

class EditorFixture : public KQX::test::CommandFixture {
protected:
    void SetUp() override;

    /// A new scene with its editor settings object, as the program makes.
    void newScene();
    /// A new object of the type (under `parent` when given), named, in its
    /// own change block.
    KQX::XObject make(const std::wstring& type, const std::wstring& name, const KQX::XObject& parent = {});
    /// Selects the objects, in order.
    void select(std::initializer_list<KQX::XObject> objects);
    /// Sets the editor settings' display mode in a change block.
    void setDisplayMode(int mode);
    /// Runs Lua text on the application's state; fails the test on an error.
    void runLua(const std::wstring& text);
    /// Saves the scene to a temporary file of that name and opens it again
    /// as File > Open does.
    void saveAndOpen(const std::wstring& fileName);
    /// The two halves: the file's full path, and the file opened and removed.
    std::wstring saveScene(const std::wstring& fileName);
    void openScene(const std::wstring& file);

    XAttributeEditorSettings settings;

private:
    void makeSettings();
};

} // namespace KQXUI::test
