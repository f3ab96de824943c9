#pragma once
/// \file
/// "ImportFile" and "ExportFile": import or export the scene through the
/// registered translators, asking for the file; and "Copy" and "Paste",
/// which keep options only.

#include "core/commands/XCommandClass.h"

namespace KQX {

KQX_OPTIONS_COMMAND(ImportFile, XCommand, ImportFileNode)
KQX_OPTIONS_COMMAND(ExportFile, XCommand, ExportFileNode)
/// Keeps its options only; its run changes nothing.
KQX_OPTIONS_COMMAND(Copy, XCommand, CopyNode)
/// Keeps its options only; its run changes nothing.
KQX_OPTIONS_COMMAND(Paste, XCommand, PasteNode)

} // namespace KQX
