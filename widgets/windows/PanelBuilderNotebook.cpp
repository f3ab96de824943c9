// The panel builder's notebooks, notebook pages and locked splitters.
#include "widgets/shell/KQNotebook.h"
#include "widgets/shell/KQSplitter.h"
#include "widgets/windows/PanelBuilder.h"

namespace wxUtils {

// Opens notebooks, their pages and locked splitters as containers that receive what is added next.
// beginNotebook places the notebook in the current sizer and then pushes it as parent;
// beginNotebookPage needs that notebook as the current parent, and pushes the page in turn. Each
// page must be closed with endNotebookPage before the next one is begun.
KQNotebook* PanelBuilder::beginNotebook(int proportion, int flags, const wxSize& size, unsigned long style)
{
    auto* notebook = new KQNotebook(getParentWindow(), wxID_ANY, wxDefaultPosition, size, style, "KQNotebook");
    addWindowToSizer(notebook, Notebook, proportion, flags, 0);
    pushWindow(notebook, Notebook);
    return notebook;
}

KQPanel* PanelBuilder::beginNotebookPage(const wxString& title, unsigned long style)
{
    auto* notebook = dynamic_cast<KQNotebook*>(getParentWindow());
    if (!notebook)
        return nullptr; // nothing opened: the matching end closes nothing of ours
    // The page's parent is the notebook itself, and it is added there, not to a sizer.
    auto* page = new KQPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, "KQPanel");
    notebook->add(page, title, nullptr, false, true, false, true, false, wxDefaultPosition, wxDefaultSize, false);
    pushWindow(page, NotebookPage);
    return page;
}

// Pops only when a page is the innermost open container, so windows opened inside the page have to
// be closed first.
void PanelBuilder::endNotebookPage()
{
    if (currentKind() == NotebookPage)
        popWindow();
}

// The style argument is ignored. The lock is requested before the caller has added any panes, and
// window is cast unchecked, so it must be a valid SplitterWindow value.
KQSplitter* PanelBuilder::beginVSplitterLocked(int proportion, int flags, const wxSize& size, unsigned long,
                                               int window)
{
    KQSplitter* splitter = beginSplitter(proportion, flags, size, wxVERTICAL, SASH_RELATIVE, 0.0f);
    splitter->tryToLockToBestSize(true, static_cast<SplitterWindow>(window), true);
    return splitter;
}

KQSplitter* PanelBuilder::beginHSplitterLocked(int proportion, int flags, const wxSize& size, unsigned long,
                                               int window)
{
    KQSplitter* splitter = beginSplitter(proportion, flags, size, wxHORIZONTAL, SASH_RELATIVE, 0.0f);
    splitter->tryToLockToBestSize(true, static_cast<SplitterWindow>(window), true);
    return splitter;
}

} // namespace wxUtils
