#include "core/commands/XFileCommands.h"

#include "core/application/XScene.h"
#include "core/application/XSettings.h"
#include "core/commands/XFileChooser.h"
#include "core/objects/XTranslator.h"
#include "core/seams/MainLoop.h"
#include "widgets/mainloop/AppMainLoop.h"

namespace KQX {

namespace {

/// Holds the main loop's ticks for its lifetime (nothing without a loop).
class TickHold {
public:
    TickHold() : m_loop(MainLoopEntry())
    {
        if (m_loop)
            m_loop->holdTicks();
    }
    ~TickHold()
    {
        if (m_loop)
            m_loop->releaseTicks();
    }
    TickHold(const TickHold&) = delete;
    TickHold& operator=(const TickHold&) = delete;

private:
    wxUtils::AppMainLoop* m_loop;
};

/// Asks for a file offering the translators of `settings` that work in
/// `direction`; true with `path` when one was chosen.
bool chooseFile(const XSettings& settings, XTranslatorDirection direction, std::wstring& path)
{
    const bool save = direction == XTranslatorDirection::Export;
    const std::wstring& title = save ? XScene::FileExportDialogTitle : XScene::FileImportDialogTitle;
    const TickHold hold;
    return FileChooser().Choose(title, TranslatorDialogFilter(settings.Translators(), direction), save, path);
}

} // namespace

void XImportFile::onInitialize()
{
    XCommand::onInitialize();
    ImportMode().SetEnumeration(0);
}

void XImportFile::onRun() { ImportFileWithDialogue(); }

void XImportFile::ImportFileWithDialogue()
{
    std::wstring path;
    if (chooseFile(Settings(), XTranslatorDirection::Import, path))
        Settings().ImportFile(path, Scene());
}

void XExportFile::onRun() { ExportFileWithDialogue(); }

void XExportFile::ExportFileWithDialogue()
{
    std::wstring path;
    if (chooseFile(Settings(), XTranslatorDirection::Export, path))
        Settings().ExportFile(path, Scene());
}

} // namespace KQX
