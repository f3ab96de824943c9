#pragma once
/// \file
/// "ImportFile" and "ExportFile": ask for a file (XFileChooser) offering
/// "All Files (*.*)" and every translator that reads (writes) files, then
/// hand the path to the settings, which pick the translator by the file
/// name's extension and log what fails. The options are read by the
/// translators from the settings objects "ImportFile" and "ExportFile".
/// While the dialog is open the main loop hands no tick to its clients: the
/// command's change block is open around it. "Copy" and "Paste" keep
/// options only; their runs change nothing. None hands back results.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_OPTIONS_COMMAND(ImportFile, XCommand, ImportFileNode,
    XAttribute ImportMode() const { return Attribute(sg::ImportFileOptions::ImportMode); }
    XAttribute LinearUnits() const { return Attribute(sg::ImportFileOptions::LinearUnits); }
    XAttribute AngularUnits() const { return Attribute(sg::ImportFileOptions::AngularUnits); }
    XAttribute Characterize() const { return Attribute(sg::ImportFileOptions::Characterize); }
    XAttribute ResetTimeline() const { return Attribute(sg::ImportFileOptions::ResetTimeline); }
protected:
    /// The base initialisation, then ImportMode "Create".
    void onInitialize() override;
    void onRun() override;
    void ImportFileWithDialogue();
)

KQX_OPTIONS_COMMAND(ExportFile, XCommand, ExportFileNode,
    XAttribute LinearUnits() const { return Attribute(sg::ExportFileOptions::LinearUnits); }
    XAttribute AngularUnits() const { return Attribute(sg::ExportFileOptions::AngularUnits); }
    XAttribute ExportSelected() const { return Attribute(sg::ExportFileOptions::ExportSelected); }
protected:
    void onRun() override;
    void ExportFileWithDialogue();
)

KQX_OPTIONS_COMMAND(Copy, XCommand, CopyNode)
KQX_OPTIONS_COMMAND(Paste, XCommand, PasteNode)

} // namespace KQX
