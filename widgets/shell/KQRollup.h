#pragma once
/// \file
/// Rollups: a wxUtils::KQRollupContainer stacks collapsible
/// wxUtils::KQRollupSection's one above the other. A section has a heading
/// (label, optional controls, an expand arrow) and one page below it that
/// a click on the heading shows or hides. Dragging a heading 5 pixels up or
/// down starts moving the section to another place in the stack; the drop
/// point is marked between sections and the drop reorders them.
///
/// Every change of a section's height is announced upwards with
/// wxUTILS_EVT_BEST_SIZE_CHANGING, so that panels relay out; a section
/// nested in another's page stops its inner section's event, relays out the
/// outer container's layout window and announces its own change.
///
/// Library style bits: 0x40 on a section gives the large look (32-pixel
/// heading, large fonts, 5-pixel page borders, no side margins); on a
/// container a 5-pixel top spacer and 2-pixel gaps (instead of 4). 0x100 on
/// a section gives the header look and an edge-coloured border, 0x200 a
/// border in the darkest dialog tint.
#include "widgets/windows/KQPanel.h"

#include <memory>
#include <vector>

class wxBoxSizer;
class wxSizerItem;

namespace wxUtils {

class GuiController;
class KQRollupContainer;
class KQRollupHeading;
class KQRollupSection;

class KQRollupSectionEvent : public wxNotifyEvent {
public:
    KQRollupSectionEvent(wxEventType type = wxEVT_NULL, int id = 0);
    /// Copies the section, not the orders.
    KQRollupSectionEvent(const KQRollupSectionEvent& other);
    KQRollupSectionEvent& operator=(const KQRollupSectionEvent&) = delete;
    ~KQRollupSectionEvent() override;

    void setSection(KQRollupSection* section) { m_section = section; }
    KQRollupSection* getSection() const { return m_section; }
    /// Keeps copies of both orders.
    void setReorderInfo(const std::vector<KQRollupSection*>& oldOrder, const std::vector<KQRollupSection*>& newOrder);
    /// Appends the kept orders (nothing when none) to the caller's vectors.
    void getReorderInfo(std::vector<KQRollupSection*>& oldOrder, std::vector<KQRollupSection*>& newOrder) const;
    wxEvent* Clone() const override { return new KQRollupSectionEvent(*this); }

private:
    KQRollupSection* m_section = nullptr;
    std::unique_ptr<std::vector<KQRollupSection*>> m_oldOrder;
    std::unique_ptr<std::vector<KQRollupSection*>> m_newOrder;

    wxDECLARE_DYNAMIC_CLASS(KQRollupSectionEvent);
};

/// A section with a page was expanded or collapsed (object: the section).
wxDECLARE_EVENT(wxUTILS_EVT_ROLLUPSECTION_EXPANDCOLLAPSE, KQRollupSectionEvent);
/// A heading was dragged 5 pixels up or down (object: the heading).
wxDECLARE_EVENT(wxUTILS_EVT_ROLLUPSECTION_BEGINDRAG, KQRollupSectionEvent);
/// setSectionOrder changed the order (object: the container; both orders).
wxDECLARE_EVENT(wxUTILS_EVT_ROLLUPSECTION_REORDERED, KQRollupSectionEvent);

/// The page holder of a section: light-coloured, marking the insertion
/// point of a dragged section along its top or bottom border.
class KQLightColourPanel : public KQPanel {
public:
    KQLightColourPanel(KQRollupSection* section, wxWindowID id);
    void setHighlightBottom(bool highlight) { setHighlight(m_highlightBottom, highlight); }
    void setHighlightTop(bool highlight) { setHighlight(m_highlightTop, highlight); }
    bool isHighlightBottom() const { return m_highlightBottom; }
    bool isHighlightTop() const { return m_highlightTop; }
    void onActiveColourSchemeChanged() override;

private:
    void setHighlight(bool& flag, bool highlight);
    void onPaint(wxPaintEvent& event);

    KQRollupSection* m_section;
    bool m_highlightBottom = false;
    bool m_highlightTop = false;
};

class KQRollupSection : public KQPanel {
public:
    KQRollupSection() = default;
    KQRollupSection(KQRollupContainer* container, wxWindowID id, const wxString& label,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    unsigned long kqStyle = 0);
    ~KQRollupSection() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0);

    // Page borders, used when the page is set.
    void setTopBorderSize(int size) { m_topBorder = size; }
    void setBottomBorderSize(int size) { m_bottomBorder = size; }
    void setLeftRightBorderSize(int size) { m_leftRightBorder = size; }
    int getTopBorderSize() const { return m_topBorder; }
    int getBottomBorderSize() const { return m_bottomBorder; }
    int getLeftRightBorderSize() const { return m_leftRightBorder; }

    /// Moves `page` into the page holder (a page made on it stays where it
    /// is), shown when `expanded`.
    bool setPage(wxWindow* page, bool expanded);
    /// No page: only the border spacers.
    bool setEmptyPage();
    wxWindow* getPage() const { return m_page; }
    bool isExpanded() const { return m_expanded; }
    /// Shows or hides the page; only with a page, when the section can
    /// expand and expansion is not disabled.
    void expand(bool expand);
    /// Hides the heading's label and arrow when false, and collapses.
    void setCanExpand(bool canExpand);
    bool getCanExpand() const;
    /// Collapses when true.
    void setDisableExpand(bool disable);
    bool getDisableExpand() const;

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override;
    /// Moves `window` into the heading; a KQPanel's presses, releases and
    /// moves then act on the heading.
    virtual bool addToHeading(wxWindow* window);

    KQRollupContainer* getParentContainer() const;
    KQRollupHeading* getHeading() const { return m_heading; }
    KQLightColourPanel* getPageHolder() const { return m_holder; }
    wxSizerItem* getTopSpacer() const { return m_topSpacer; }
    wxSizerItem* getBottomSpacer() const { return m_bottomSpacer; }
    /// The colour of insertion marks.
    wxColour getHighlightColour() const;

private:
    void showDropDown(bool expand);
    void onHeadingClicked(wxCommandEvent& event);
    void onBestSizeChanging(wxCommandEvent& event);
    void onPaint(wxPaintEvent& event);
    void sendBestSizeChanging();

    wxBoxSizer* m_mainSizer = nullptr;
    KQRollupHeading* m_heading = nullptr;
    KQLightColourPanel* m_holder = nullptr;
    wxBoxSizer* m_pageSizer = nullptr;
    wxWindow* m_page = nullptr;
    wxSizerItem* m_topSpacer = nullptr;
    wxSizerItem* m_bottomSpacer = nullptr;
    bool m_expanded = false;
    int m_leftRightBorder = 5;
    int m_topBorder = 0;
    int m_bottomBorder = 0;

    wxDECLARE_DYNAMIC_CLASS(KQRollupSection);
};

class KQRollupContainer : public KQPanel {
public:
    KQRollupContainer() = default;
    KQRollupContainer(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                      const wxString& name = "KQRollupContainer");
    ~KQRollupContainer() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, unsigned long kqStyle = 0,
                const wxString& name = "KQRollupContainer");

    /// Moves the section into the container, at the end of the stack.
    virtual bool add(KQRollupSection* section);
    /// Moves the section before the one now at `index` (at the end for the
    /// count or more); false when it is no section of this container, the
    /// index is its own or exceeds the count plus 1.
    virtual bool reorderSection(KQRollupSection* section, unsigned int index);
    /// Applies an order of exactly this container's sections and sends
    /// wxUTILS_EVT_ROLLUPSECTION_REORDERED; false (nothing sent) for any
    /// other list.
    virtual bool setSectionOrder(std::vector<KQRollupSection*>& order);

    int getRollupSectionCount() const { return static_cast<int>(m_sections.size()); }
    KQRollupSection* getRollupSection(int index) const;
    /// The first section with this label (case-sensitive), or null.
    KQRollupSection* getRollupSection(const wchar_t* label) const;
    int getOrderIndex(const KQRollupSection* section) const;
    /// The outermost container among this one and its ancestors.
    KQRollupContainer* getTopmostContainer();
    /// The parent of the topmost container.
    wxWindow* getLayoutWindow();
    void setCanBeReordered(bool canBeReordered) { m_canBeReordered = canBeReordered; }
    bool getCanBeReordered() const { return m_canBeReordered; }

    // Dragging (the container's states).
    /// Where a section dragged to `point` (client coordinates) would go;
    /// -1 for no change.
    int dragTargetAt(const wxPoint& point, const KQRollupSection* dragged) const;
    /// Marks where a section would be inserted at `target` (nothing for -1).
    void showInsertionPoint(int target);
    void clearHighlights();
    bool isTopHighlighted() const { return m_highlightTop; }
    bool askCanReorder(KQRollupSection* section, int target) { return canReorderSection(section, target); }
    GuiController& getController() const { return *m_controller; }

protected:
    virtual bool canReorderSection(KQRollupSection* section, unsigned int index);

private:
    int sectionBorder() const;
    void onBeginDrag(KQRollupSectionEvent& event);
    void onPaint(wxPaintEvent& event);

    wxBoxSizer* m_sizer = nullptr;
    wxSizerItem* m_topSpacer = nullptr;
    std::vector<KQRollupSection*> m_sections;
    bool m_highlightTop = false;
    bool m_canBeReordered = true;
    std::unique_ptr<GuiController> m_controller;

    wxDECLARE_DYNAMIC_CLASS(KQRollupContainer);
};

/// The heading of a section: label, controls and expand arrow. A press and
/// release without a 5-pixel vertical move is a click (a button command
/// with the heading's id); a move of 5 pixels starts a drag.
class KQRollupHeading : public KQPanel {
public:
    enum MouseState { Idle = 0, Pressed = 1, PressedAndMoved = 2 };

    /// `look`: the section's library style (its 0x40 and 0x100 bits).
    KQRollupHeading(KQRollupSection* section, wxWindowID id, const wxString& label, unsigned long look);
    ~KQRollupHeading() override;

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    void setCanExpand(bool canExpand);
    bool getCanExpand() const { return m_canExpand; }
    void setDisableExpand(bool disable) { m_disableExpand = disable; }
    bool getDisableExpand() const { return m_disableExpand; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    MouseState getMouseState() const { return m_mouseState; }
    KQRollupSection* getSection() const { return m_section; }
    void addControl(wxWindow* window);
    /// The heading's mouse handling, also for presses on its panels.
    void handleMouse(wxMouseEvent& event);

private:
    class ChildPanelEventHandler;
    void onPaint(wxPaintEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    KQRollupSection* m_section;
    unsigned long m_look;
    wxString m_label;
    wxBoxSizer* m_sizer = nullptr;
    wxBoxSizer* m_controlSizer = nullptr;
    wxSizerItem* m_labelSpacer = nullptr;
    wxSizerItem* m_arrowSpacer = nullptr;
    bool m_canExpand = true;
    bool m_disableExpand = false;
    bool m_expanded = false;
    MouseState m_mouseState = Idle;
    wxPoint m_firstMove;
    std::vector<std::unique_ptr<ChildPanelEventHandler>> m_childHandlers;
};

} // namespace wxUtils
