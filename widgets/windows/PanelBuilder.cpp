/*
 * Builds window layouts with a stack of frames, one for each open container, each holding a
 * window, its kind and its own stack of open sizers. Opening a container creates a child of the
 * top frame's window, places it in that frame's innermost sizer and then pushes a frame for it;
 * the matching end call pops it. Closing a frame's outermost sizer hands it to the window and
 * sizes or lays out the contents. Sizers must therefore be closed before their container, and
 * containers in reverse order of opening.
 */
#include "widgets/windows/PanelBuilder.h"

#include "widgets/controls/KQProgressBar.h"
#include "widgets/controls/KQStaticText.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/utils/WindowUtils.h"
#include "widgets/views/KQScrollWindow.h"
#include "widgets/windows/KQPanel.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace wxUtils {

PanelBuilder::PanelBuilder(wxWindow* root, int border) : m_border(border) { pushWindow(root, RootWindow); }

PanelBuilder::~PanelBuilder() = default;

wxWindow* PanelBuilder::getParentWindow() const { return topFrame() ? topFrame()->window : nullptr; }

PanelBuilder::WindowKind PanelBuilder::currentKind() const { return topFrame() ? topFrame()->kind : RootWindow; }

// Looks only in the top frame. A container just opened has no sizer yet, so a widget added before
// one is begun there becomes a child without a place in any sizer.
wxSizer* PanelBuilder::getLastSizer() const
{
    const WindowFrame* frame = topFrame();
    return frame && !frame->sizers.empty() ? frame->sizers.back() : nullptr;
}

void PanelBuilder::pushSizer(wxSizer* sizer, int proportion, int flags)
{
    WindowFrame* frame = topFrame();
    if (!frame) {
        delete sizer;
        return;
    }
    // A nested sizer belongs to the enclosing one from here on. The outermost has no owner until
    // endSizer installs it, so each begin needs its end.
    if (wxSizer* outer = getLastSizer())
        outer->Add(sizer, proportion, flags, 0);
    frame->sizers.push_back(sizer);
}

wxSizer* PanelBuilder::beginVSizer(int proportion, int flags)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pushSizer(sizer, proportion, flags);
    return sizer;
}

wxSizer* PanelBuilder::beginHSizer(int proportion, int flags)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    pushSizer(sizer, proportion, flags);
    return sizer;
}

wxSizer* PanelBuilder::beginGridSizer(int rows, int columns, int proportion, int flags)
{
    // The border current at this moment becomes both gaps; a later setBorder leaves this sizer as
    // it is.
    auto* sizer = new wxGridSizer(rows, columns, m_border, m_border);
    pushSizer(sizer, proportion, flags);
    return sizer;
}

wxFlexGridSizer* PanelBuilder::beginFlexGridSizer(int rows, int columns, int proportion, int flags,
                                                  int flexibleDirection, int nonFlexibleGrowMode)
{
    auto* sizer = new wxFlexGridSizer(rows, columns, m_border, m_border);
    sizer->SetFlexibleDirection(flexibleDirection);
    sizer->SetNonFlexibleGrowMode(static_cast<wxFlexSizerGrowMode>(nonFlexibleGrowMode));
    pushSizer(sizer, proportion, flags);
    return sizer;
}

// Inside an open sizer the push already places it, and the end only makes the enclosing one
// innermost again. With none open, the end installs it in the window at once.
wxSizer* PanelBuilder::addSizer(wxSizer* sizer, int proportion, int flags)
{
    pushSizer(sizer, proportion, flags);
    endSizer();
    return sizer;
}

void PanelBuilder::endSizer()
{
    WindowFrame* frame = topFrame();
    if (!frame || frame->sizers.empty())
        return;
    wxSizer* sizer = frame->sizers.back();
    frame->sizers.pop_back();
    if (!frame->sizers.empty())
        return; // it already sits in the enclosing sizer
    wxWindow* window = frame->window;
    // The comparison is exact: a minimum of (200, -1) differs from (-1, -1), so such a dialog is
    // laid out and not fitted. A wxFrame is top-level too, hence the cast that excludes it.
    const bool dialogLike = window->IsTopLevel() && window->GetMinSize() == wxDefaultSize &&
                            !dynamic_cast<wxFrame*>(window);
    // Passing true deletes the sizer set before, so a second outermost sizer in the same container
    // replaces the first instead of joining it.
    if (auto* scrollWindow = dynamic_cast<KQScrollWindow*>(window))
        scrollWindow->getScrollablePanel()->SetSizer(sizer, true);
    else
        window->SetSizer(sizer, true);
    if (dialogLike)
        window->Fit();
    else
        layoutRecursively(window);
}

void PanelBuilder::columnExpands(int column, int proportion)
{
    if (auto* grid = dynamic_cast<wxFlexGridSizer*>(getLastSizer()))
        grid->AddGrowableCol(column, proportion);
}

void PanelBuilder::rowExpands(int row, int proportion)
{
    if (auto* grid = dynamic_cast<wxFlexGridSizer*>(getLastSizer()))
        grid->AddGrowableRow(row, proportion);
}

wxSizerItem* PanelBuilder::addSpacer(int size)
{
    wxSizer* sizer = getLastSizer();
    return sizer ? sizer->AddSpacer(size) : nullptr;
}

wxSizerItem* PanelBuilder::addHSpacer(int width)
{
    wxSizer* sizer = getLastSizer();
    return sizer ? sizer->Add(width, 0) : nullptr;
}

wxSizerItem* PanelBuilder::addVSpacer(int height)
{
    wxSizer* sizer = getLastSizer();
    return sizer ? sizer->Add(0, height) : nullptr;
}

wxSizerItem* PanelBuilder::addStretchSpacer(int proportion)
{
    wxSizer* sizer = getLastSizer();
    return sizer ? sizer->AddStretchSpacer(proportion) : nullptr;
}

// Reads the container from the top frame, so it must run before pushWindow makes the new window
// current. With m_border 5, a panel opened in a tool bar gets 0, a label there gets 4 on the top
// and left, and a label in a panel gets 5 on all sides.
void PanelBuilder::addWindowToSizer(wxWindow* window, WindowKind kind, int proportion, int flags, long style)
{
    const WindowKind container = currentKind();
    wxSizer* sizer = getLastSizer();
    if (!sizer || container == Notebook || container == Splitter || container == SwitchablePanel)
        return; // those containers place their children themselves
    if (kind == MenuBar || kind == Panel || kind == ScrollWindow || kind == Toolbar || (style & NoBorderStyle))
        sizer->Add(window, proportion, flags | wxALL, 0);
    else if (container == Toolbar)
        sizer->Add(window, proportion, flags | wxTOP | wxLEFT, 4);
    else
        sizer->Add(window, proportion, flags | wxALL, m_border);
}

void PanelBuilder::pushWindow(wxWindow* window, WindowKind kind)
{
    m_frames.push_back(std::make_unique<WindowFrame>(WindowFrame{window, {}, kind}));
}

// Drops the top frame whatever its kind, with its list of open sizers; an outermost sizer not yet
// closed would never reach the window.
void PanelBuilder::popWindow()
{
    // The root's frame stays until the builder goes.
    if (m_frames.size() > 1)
        m_frames.pop_back();
}

KQPanel* PanelBuilder::beginPanel(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* panel = new KQPanel(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQPanel");
    addWindowToSizer(panel, Panel, proportion, flags, 0);
    pushWindow(panel, Panel);
    return panel;
}

KQScrollWindow* PanelBuilder::beginScrollWindow(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* window = new KQScrollWindow(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQScrollWindow");
    addWindowToSizer(window, ScrollWindow, proportion, flags, 0);
    pushWindow(window, ScrollWindow);
    return window;
}

KQSplitter* PanelBuilder::beginSplitter(int proportion, int flags, const wxSize& size, int splitMode, int sashMode,
                                        float sashValue)
{
    // Children made in the splitter fill its two windows in order.
    auto* splitter = new KQSplitter(getParentWindow(), wxID_ANY, wxDefaultPosition, size,
                                    KQSplitter::KQSPLITTER_AUTO_WINDOWS, "KQSplitter");
    // The mode is set before the value because it tells how the number is to be read.
    splitter->setSplitMode(splitMode);
    splitter->setSashMode(static_cast<SashMode>(sashMode));
    splitter->setSashValue(sashValue, true);
    addWindowToSizer(splitter, Splitter, proportion, flags, 0);
    pushWindow(splitter, Splitter);
    return splitter;
}

KQSplitter* PanelBuilder::beginVSplitter(int proportion, int flags, const wxSize& size, unsigned long,
                                         float relativeSash)
{
    return beginSplitter(proportion, flags, size, wxVERTICAL, SASH_RELATIVE, relativeSash);
}

KQSplitter* PanelBuilder::beginVSplitterAbsolute(int proportion, int flags, const wxSize& size, unsigned long,
                                                 int sash)
{
    return beginSplitter(proportion, flags, size, wxVERTICAL, SASH_ABSOLUTE, static_cast<float>(sash));
}

KQSplitter* PanelBuilder::beginHSplitter(int proportion, int flags, const wxSize& size, unsigned long,
                                         float relativeSash)
{
    return beginSplitter(proportion, flags, size, wxHORIZONTAL, SASH_RELATIVE, relativeSash);
}

KQSplitter* PanelBuilder::beginHSplitterAbsolute(int proportion, int flags, const wxSize& size, unsigned long,
                                                 int sash)
{
    return beginSplitter(proportion, flags, size, wxHORIZONTAL, SASH_ABSOLUTE,
                         static_cast<float>(sash));
}

void PanelBuilder::endSplitter()
{
    // doSplit needs the splitter to be current, so it precedes the pop. The pop does not depend on
    // the cast: a panel still open in the splitter would be closed instead, so end it first.
    if (auto* splitter = dynamic_cast<KQSplitter*>(getParentWindow()))
        splitter->doSplit();
    popWindow();
}

// Takes effect only while the splitter itself is current, not while a panel opened in it is still
// open.
void PanelBuilder::setCollapseParams(int window, bool collapsed)
{
    auto* splitter = dynamic_cast<KQSplitter*>(getParentWindow());
    if (!splitter)
        return;
    splitter->setCollapsableSplitter(true);
    splitter->setWindowToCollapse(static_cast<SplitterWindow>(window));
    splitter->setCollapsed(collapsed, true);
}

KQStaticText* PanelBuilder::addStaticText(const wxString& label, int proportion, int flags, const wxSize& size,
                                          unsigned long style, int fontIndex)
{
    auto* text = new KQStaticText(getParentWindow(), wxID_ANY, label, wxDefaultPosition, size, style, fontIndex,
                                  "KQStaticText");
    addWindowToSizer(text, AnyWindow, proportion, flags, 0);
    return text;
}

KQProgressBar* PanelBuilder::addProgressBar(unsigned range, int proportion, int flags, const wxSize& size,
                                            unsigned long style)
{
    auto* bar = new KQProgressBar(getParentWindow(), wxID_ANY, range, wxDefaultPosition, size, style,
                                  "KQProgressBar");
    addWindowToSizer(bar, AnyWindow, proportion, flags, 0);
    return bar;
}

// Placed as AnyWindow, so it gets a widget's border where beginPanel gives none; the style goes
// along so that NoBorderStyle can still remove it. In a plain container with m_border 5, style 0
// gives 5 and style 0x200000 gives 0.
KQPanel* PanelBuilder::addPanel(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* panel = new KQPanel(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQPanel");
    addWindowToSizer(panel, AnyWindow, proportion, flags, static_cast<long>(style));
    return panel;
}

wxWindow* PanelBuilder::addWindow(wxWindow* window, int proportion, int flags)
{
    // Reparenting comes first because wxWidgets expects a sizer's windows to be children of the
    // window it lays out. The window must not be null, and must be detached beforehand from a
    // sizer that still holds it.
    window->Reparent(getParentWindow());
    addWindowToSizer(window, AnyWindow, proportion, flags, 0);
    return window;
}

} // namespace wxUtils
