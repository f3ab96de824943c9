#pragma once
/// \file
/// wxUtils::PanelBuilder lays out a window's contents in straight-line
/// code: the caller opens sizers and containers, adds widgets and closes
/// them again. Each widget is created as a child of the current container
/// (id -1, named after its class) and placed in its innermost open sizer:
/// - a panel, tool bar or menu bar opened here, or a window whose style has
///   bit 0x200000, with no border;
/// - inside a tool bar, with border 4 on the top and left;
/// - otherwise with the current border on all sides.
/// Windows made while a splitter is current land in no sizer (the splitter
/// places them; `endSplitter` splits between them).
///
/// Closing a container's outermost sizer installs it: a top-level window
/// without a minimum size that is not a frame (a dialog) is fitted to it;
/// any other window is laid out with all its descendants.
///
/// The builder owns its stack of frames, never the windows (their parents
/// do) or the sizers (their windows or enclosing sizers do). Calls must
/// nest; an end without its begin is ignored rather than corrupting the
/// stacks.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <initializer_list>
#include <memory>
#include <vector>

class wxBitmap;
class wxFlexGridSizer;
class wxImage;
class wxSizer;
class wxSizerItem;
class wxWindow;

namespace wxUtils {

class KQButton;
class KQCheckBox;
class KQScriptControl;
class KQColourLegend;
class KQColourSwatch;
class KQComboBox;
class DirectoryControl;
class FilenameControl;
class KQPanel;
class KQProgressBar;
class KQRadioBox;
class KQMenuBar;
class KQScrollWindow;
class KQSimpleTextCtrl;
class KQListControl;
class TreeControl;
class KQNotebook;
class KQSplitter;
class KQStaticText;
class KQStaticBox;
class KQSwitchablePanel;
class KQToolBar;
class KQToolBarSeparator;
class KQToolTitlePanel;
// Spin buttons, spinners and sliders (PanelBuilderSpin.cpp).
class KQSpinButton;
class KQFloatSpinner;
class KQIntSpinner;
class KQSlider;
class KQFloatSlider;
class KQIntSlider;
class KQExpFloatSlider;
// Icon bar (PanelBuilderIconBar.cpp).
class KQIconBar;

class PanelBuilder {
public:
    /// The kind of an open container or of a placed window.
    enum WindowKind {
        AnyWindow = 0,
        MenuBar = 1,
        Notebook = 2,
        NotebookPage = 3,
        Panel = 4,
        RootWindow = 7,
        ScrollWindow = 8,
        Splitter = 9,
        SwitchablePanel = 10,
        Toolbar = 11,
        BorderedWrapper = 12
    };
    /// A window style bit that places a window without a border.
    static constexpr long NoBorderStyle = 0x200000;

    PanelBuilder(wxWindow* root, int border);
    virtual ~PanelBuilder();
    PanelBuilder(const PanelBuilder&) = delete;
    PanelBuilder& operator=(const PanelBuilder&) = delete;

    wxWindow* getParentWindow() const;
    void setBorder(int border) { m_border = border; }

    // Sizers: each stays open until endSizer.
    wxSizer* beginVSizer(int proportion = 0, int flags = 0);
    wxSizer* beginHSizer(int proportion = 0, int flags = 0);
    wxSizer* beginGridSizer(int rows, int columns, int proportion = 0, int flags = 0);
    wxFlexGridSizer* beginFlexGridSizer(int rows, int columns, int proportion = 0, int flags = 0,
                                        int flexibleDirection = 0x0C, int nonFlexibleGrowMode = 1);
    /// Places a sizer built by the caller (opened and closed at once).
    wxSizer* addSizer(wxSizer* sizer, int proportion = 0, int flags = 0);
    void endSizer();
    /// On a flex-grid sizer: the column or row grows; otherwise nothing.
    void columnExpands(int column, int proportion = 0);
    void rowExpands(int row, int proportion = 0);

    // Spacers: null when no sizer is open.
    wxSizerItem* addSpacer(int size);
    wxSizerItem* addHSpacer(int width);
    wxSizerItem* addVSpacer(int height);
    wxSizerItem* addStretchSpacer(int proportion = 1);

    // Containers: the new container is the current parent until its end.
    KQPanel* beginPanel(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                        unsigned long style = 0);
    void endPanel() { popWindow(); }
    /// The widgets that follow go into the scroll window's scrolled panel,
    /// whose sizer the outermost sizer becomes.
    KQScrollWindow* beginScrollWindow(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                      unsigned long style = 0);
    void endScrollWindow() { popWindow(); }
    /// A splitter split vertically (side by side) at a relative sash value.
    KQSplitter* beginVSplitter(int proportion, int flags, const wxSize& size, unsigned long style,
                               float relativeSash);
    KQSplitter* beginVSplitterAbsolute(int proportion, int flags, const wxSize& size, unsigned long style, int sash);
    KQSplitter* beginHSplitter(int proportion, int flags, const wxSize& size, unsigned long style,
                               float relativeSash);
    KQSplitter* beginHSplitterAbsolute(int proportion, int flags, const wxSize& size, unsigned long style, int sash);
    /// Splits the current splitter between the windows made in it, then closes it.
    void endSplitter();
    /// On a current splitter: collapsible, collapsing `window` (a
    /// SplitterWindow: 0 window 1, 1 window 2), collapsed or not.
    void setCollapseParams(int window, bool collapsed);

    // Notebooks and locked splitters (PanelBuilderNotebook.cpp).
    /// A notebook; the pages opened in it place themselves.
    KQNotebook* beginNotebook(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                              unsigned long style = 0);
    void endNotebook() { popWindow(); }
    /// A panel added as a page of the current notebook (closable no,
    /// hidable, shown, may float, docked); null when the current container
    /// is no notebook.
    KQPanel* beginNotebookPage(const wxString& title, unsigned long style = 0);
    void endNotebookPage();
    /// A splitter whose `window` side (a SplitterWindow) is held at its best
    /// size from the start.
    KQSplitter* beginVSplitterLocked(int proportion, int flags, const wxSize& size, unsigned long style, int window);
    KQSplitter* beginHSplitterLocked(int proportion, int flags, const wxSize& size, unsigned long style, int window);

    // Widgets of the current container.
    KQStaticText* addStaticText(const wxString& label, int proportion = 0, int flags = 0,
                                const wxSize& size = wxDefaultSize, unsigned long style = 0, int fontIndex = 0);
    KQProgressBar* addProgressBar(unsigned range, int proportion = 0, int flags = 0,
                                  const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// A panel placed like a widget (not made the current parent); no
    /// border when its style has bit 0x200000.
    KQPanel* addPanel(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                      unsigned long style = 0);

    // Buttons and boxes (PanelBuilderButtons.cpp). An empty tool tip sets none.
    KQButton* addButton(const wxString& label, const wxString& toolTip = wxString(), int proportion = 0,
                        int flags = 0, const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addButton(const wxBitmap& bitmap, const wxString& toolTip = wxString(), int proportion = 0,
                        int flags = 0, const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addButton(const wxImage& image, const wxString& toolTip = wxString(), int proportion = 0,
                        int flags = 0, const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// `addButton` 74 px wide.
    KQButton* addFixedButton(const wxString& label, const wxString& toolTip = wxString(), int proportion = 0,
                             int flags = 0, unsigned long style = 0);
    /// Check buttons (style plus 0x80).
    KQButton* addCheckButton(const wxBitmap& bitmap, const wxString& toolTip = wxString(), int proportion = 0,
                             int flags = 0, const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addCheckButton(const wxImage& image, const wxString& toolTip = wxString(), int proportion = 0,
                             int flags = 0, const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addCheckButton(const wxBitmap& bitmap, const wxBitmap& checkedBitmap,
                             const wxString& toolTip = wxString(), int proportion = 0, int flags = 0,
                             const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// An empty text field with the default validator.
    KQSimpleTextCtrl* addTextBox(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                 unsigned long style = 0);
    /// A file field with the prompt "Choose a file".
    FilenameControl* addFilenameControl(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                        unsigned long style = 0);
    /// A folder field, empty at first.
    DirectoryControl* addDirectoryControl(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                          unsigned long style = 0);
    KQColourSwatch* addColourSwatch(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                    unsigned long style = 0);
    KQColourLegend* addColourLegend(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                    unsigned long style = 0);
    /// A script editor (style bit 2: checks by itself after typing).
    KQScriptControl* addScriptControl(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                      unsigned long style = 0);
    KQCheckBox* addCheckBox(const wxString& label, int proportion = 0, int flags = 0,
                            const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// A menu bar named "KQMenuBar"; the caller fills its menu.
    KQMenuBar* addMenuBar(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                          unsigned long style = 0);
    KQRadioBox* addRadioBox(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                            unsigned long style = 0);
    /// Buttons with the standard ids (the style is not used).
    KQButton* addOKButton(const wxString& label = "OK", int proportion = 0, int flags = 0,
                          const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addCancelButton(const wxString& label = "Cancel", int proportion = 0, int flags = 0,
                              const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addYesButton(const wxString& label = "Yes", int proportion = 0, int flags = 0,
                           const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addYesToAllButton(const wxString& label = "Yes to All", int proportion = 0, int flags = 0,
                                const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addNoButton(const wxString& label = "No", int proportion = 0, int flags = 0,
                          const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addNoToAllButton(const wxString& label = "No to All", int proportion = 0, int flags = 0,
                               const wxSize& size = wxDefaultSize, unsigned long style = 0);
    KQButton* addApplyButton(const wxString& label = "Apply", int proportion = 0, int flags = 0,
                             const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// A right-aligned row (after a stretch spacer, in an expanding
    /// horizontal sizer); the buttons go to the pointers that are not null.
    void addOKCancelButtons(KQButton** ok = nullptr, KQButton** cancel = nullptr);
    void addYesNoCancelButtons(KQButton** yes = nullptr, KQButton** no = nullptr, KQButton** cancel = nullptr);

    // Views (PanelBuilderViews.cpp), placed with the current border.
    /// Named "Tree Control".
    TreeControl* addTreeControl(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                unsigned long style = 0);
    /// `rows`: the least number of rows shown without a vertical bar (-1 none).
    KQListControl* addListControl(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                  unsigned long style = 0, int rows = -1);

    // Combo boxes (PanelBuilderCombo.cpp).
    /// An empty combo box named "KQComboBox", not editable.
    KQComboBox* addComboBox(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                            unsigned long style = 0);

    // Spin buttons, spinners and sliders (PanelBuilderSpin.cpp).
    /// Named "KQSpinButton".
    KQSpinButton* addSpinButton(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                unsigned long style = 0);
    /// Named "KQFloatSpinner"; the label (none when empty) stands left of the field.
    KQFloatSpinner* addFloatSpinner(float value, float increment, const wxString& label = wxString(),
                                    int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                    unsigned long style = 0);
    /// Named "KQIntSpinner".
    KQIntSpinner* addIntSpinner(int value, int increment, const wxString& label = wxString(), int proportion = 0,
                                int flags = 0, const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// A bare slider named "KQSlider"; the caller gives its range.
    KQSlider* addSlider(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                        unsigned long style = 0);
    /// Named "KQFloatSlider".
    KQFloatSlider* addFloatSlider(float value, float minimum, float maximum, int proportion = 0, int flags = 0,
                                  const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// Named "KQIntSlider".
    KQIntSlider* addIntSlider(int value, int minimum, int maximum, int proportion = 0, int flags = 0,
                              const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// Named "KQExpFloatSlider": curvature k, bounded by kLimit.
    KQExpFloatSlider* addExpFloatSlider(float value, float minimum, float maximum, float k, float kLimit,
                                        int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                        unsigned long style = 0);

    // Icon bar (PanelBuilderIconBar.cpp).
    /// Named "KQIconBar"; style bit 0x10 runs it left to right.
    KQIconBar* addIconBar(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                          unsigned long style = 0);

    /// Reparents an existing window to the current parent and places it.
    wxWindow* addWindow(wxWindow* window, int proportion = 0, int flags = 0);

    // Tool bars, tool areas, boxed groups and page switchers
    // (PanelBuilderTools.cpp).
    /// A horizontal KQToolBar named "KQToolBar"; what follows goes into its
    /// own sizer (or a sizer opened in it); `endToolbar` realises it.
    KQToolBar* beginToolbar(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                            unsigned long style = 0);
    void endToolbar();
    /// A line-only KQStaticBox with the label and a KQStaticBoxSizer on it,
    /// open until endSizer.
    KQStaticBox* beginStaticVSizer(const wxString& label, int proportion = 0, int flags = 0);
    KQStaticBox* beginStaticHSizer(const wxString& label, int proportion = 0, int flags = 0);
    /// A switchable panel whose children become its pages (style plus 0x20);
    /// `endSwitchablePanel` shows its last child.
    KQSwitchablePanel* beginSwitchablePanel(int proportion = 0, int flags = 0, const wxSize& size = wxDefaultSize,
                                            unsigned long style = 0);
    void endSwitchablePanel();
    /// A tool separator for a horizontal bar.
    KQToolBarSeparator* addSeparator();
    /// A title strip without icon (the size is not used).
    KQToolTitlePanel* addToolTitlePanel(const wxString& title, int proportion = 0, int flags = 0,
                                        const wxSize& size = wxDefaultSize, unsigned long style = 0);
    /// Moves `window` into a new KQToolEdgePanel (border 1) placed here.
    wxWindow* addWindowWithBorder(wxWindow* window, int proportion = 0, int flags = 0);

protected:
    KQStaticBox* pushStaticSizer(const wxString& label, int orientation, int proportion, int flags);

    struct WindowFrame {
        wxWindow* window;
        std::vector<wxSizer*> sizers;
        WindowKind kind;
    };

    wxSizer* getLastSizer() const;
    void pushSizer(wxSizer* sizer, int proportion, int flags);
    void addWindowToSizer(wxWindow* window, WindowKind kind, int proportion, int flags, long style);
    void pushWindow(wxWindow* window, WindowKind kind);
    void popWindow();
    KQButton* placeButton(KQButton* button, const wxString& toolTip, int proportion, int flags);
    KQButton* addStandardButton(int id, const wxString& label, int proportion, int flags, const wxSize& size);
    struct RowButton {
        const char* label;
        int id;
        KQButton** out;
    };
    void addButtonRow(std::initializer_list<RowButton> buttons);
    KQSplitter* beginSplitter(int proportion, int flags, const wxSize& size, int splitMode, int sashMode,
                              float sashValue);
    /// Places a made widget like any other of the container and answers it
    /// (PanelBuilderSpin.cpp).
    template <typename Widget>
    Widget* placeWidget(Widget* widget, int proportion, int flags)
    {
        addWindowToSizer(widget, AnyWindow, proportion, flags, 0);
        return widget;
    }

private:
    WindowFrame* topFrame() const { return m_frames.empty() ? nullptr : m_frames.back().get(); }
    /// The current container's kind (the root's when nothing else is open).
    WindowKind currentKind() const;

    std::vector<std::unique_ptr<WindowFrame>> m_frames;
    int m_border;
};

} // namespace wxUtils
