#pragma once
/// \file
/// Makes a KQXUI::XViewportEditor without including its header (which
/// brings the GL and X11 headers), for sources built in unity batches.

class wxWindow;

namespace KQX {
class XScene;
}
namespace VEK {
class LayoutManager;
}

namespace KQXUI {

class XEditor;

/// The window name the program's window factory makes the editor by.
inline constexpr const wchar_t* ViewportEditorWindowName = L"XViewportEditor";

/// A viewport editor under `parent` over the scene, created with the layout
/// manager; `window` receives its window (the editor itself).
XEditor* MakeViewportEditor(KQX::XScene& scene, wxWindow* parent, VEK::LayoutManager* layoutManager,
                            wxWindow** window);

} // namespace KQXUI
