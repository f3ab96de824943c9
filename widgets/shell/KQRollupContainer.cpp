// The rollup container: the stack of sections, reordering, and the wait
// and drag states of section dragging.
#include "widgets/shell/KQRollup.h"

#include "widgets/statemachine/GuiController.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQRollupContainer, KQPanel);

namespace RollupContainerStates {

enum StateId : unsigned int { Wait = 0, Drag = 1 };
/// The message that asks the machine to start dragging a section.
constexpr int BeginDragMessage = 1;

// The container is held by reference. That holds because it owns the controller and resets it in
// its destructor, while its own members are still alive.
class RollupContainerState : public GuiState {
public:
    RollupContainerState(const wxString& name, GuiController& controller, KQRollupContainer& container)
        : GuiState(name, controller), m_container(container)
    {
    }

protected:
    KQRollupContainer& m_container;
};

// Idle state between drags. It leaves only on the message that onBeginDrag sends; a message
// without a section, or one sent while setCanBeReordered(false) is in force, starts nothing.
class WaitState : public RollupContainerState {
public:
    using RollupContainerState::RollupContainerState;
    void OnMessage(int id, void* data) override
    {
        if (id == BeginDragMessage && data && m_container.getCanBeReordered())
            getController().setCurrentState(Drag, data);
    }
};

// Follows the mouse from the start of a drag to its end. Moves only mark the insertion point; the
// order changes once, on release of the left button. Every other way out of this state leaves the
// order as it was.
class DragState : public RollupContainerState {
public:
    using RollupContainerState::RollupContainerState;
    void OnEntry(void* data) override
    {
        m_section = static_cast<KQRollupSection*>(data);
        // -1 stands for "nothing marked", so the first move onto a real target differs from it and
        // draws a mark.
        m_target = -1;
        m_container.SetCursor(wxCursor(wxCURSOR_HAND));
        // Without the capture, moves above or below the container would not arrive, and
        // dragTargetAt turns those into "first" and "last".
        if (!m_container.HasCapture())
            m_container.CaptureMouse();
    }
    void OnExit() override
    {
        m_section = nullptr;
        m_container.SetCursor(wxCursor(wxCURSOR_ARROW));
        // The check matters after a lost capture: this exit then runs with the capture already
        // gone, and wxWidgets asserts on releasing a capture the window does not hold.
        if (m_container.HasCapture())
            m_container.ReleaseMouse();
        m_container.clearHighlights();
    }
    bool OnMouseMove(wxMouseEvent& event) override
    {
        const int target = m_container.dragTargetAt(event.GetPosition(), m_section);
        // canReorderSection is asked about -1 as well, which reaches it as the largest unsigned
        // value. An override that refuses it keeps the old mark on show while the mouse is over no
        // valid place.
        if (target != m_target && m_container.askCanReorder(m_section, target)) {
            m_target = target;
            m_container.clearHighlights();
            m_container.showInsertionPoint(target);
        }
        return true;
    }
    bool OnLeftButtonUp(wxMouseEvent& event) override
    {
        const int target = m_container.dragTargetAt(event.GetPosition(), m_section);
        // Copied because the change to Wait runs OnExit, which sets m_section to null before the
        // reorder needs it.
        KQRollupSection* section = m_section;
        // The target is worked out again at the release point and must equal the marked one, so a
        // section drops only where the mark was showing.
        if (target == m_target && target != -1 && m_container.askCanReorder(section, target)) {
            // The drag ends before the reorder, so handlers of the reordered event run with the
            // mouse released and the marks cleared.
            getController().setCurrentState(Wait, nullptr);
            m_container.reorderSection(section, static_cast<unsigned int>(target));
        } else {
            getController().setCurrentState(Wait, nullptr);
        }
        return true;
    }
    // The other buttons and the keys do nothing while dragging.
    bool OnRightButtonDown(wxMouseEvent&) override { return true; }
    bool OnRightButtonUp(wxMouseEvent&) override { return true; }
    bool OnKeyDown(wxKeyEvent&) override { return true; }
    bool OnKeyUp(wxKeyEvent&) override { return true; }

private:
    KQRollupSection* m_section = nullptr;
    int m_target = -1;
};

} // namespace RollupContainerStates

KQRollupContainer::KQRollupContainer(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     unsigned long kqStyle, const wxString& name)
{
    Create(parent, id, pos, size, kqStyle, name);
}

KQRollupContainer::~KQRollupContainer()
{
    // Emptied first because leaving the drag state calls clearHighlights, which would otherwise
    // walk the sections during destruction.
    m_sections.clear();
    m_controller.reset(); // leaves its state (and the capture) first
}

bool KQRollupContainer::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               unsigned long kqStyle, const wxString& name)
{
    if (!KQPanel::Create(parent, id, pos, size, kqStyle | 0x10, name))
        return false;
    m_sizer = new wxBoxSizer(wxVERTICAL);
    // Added even when 0 high, since onPaint reads its rectangle. It stays the first item:
    // setSectionOrder detaches only sections and appends them again behind it.
    m_topSpacer = m_sizer->Add(0, hasKQStyle(0x40) ? 5 : 0);
    SetSizer(m_sizer);
    using namespace RollupContainerStates;
    m_controller = std::make_unique<GuiController>("KQRollupContainer", this);
    m_controller->registerState(Wait, new WaitState("WaitState", *m_controller, *this));
    m_controller->registerState(Drag, new DragState("DragState", *m_controller, *this));
    m_controller->setCurrentState(Wait, nullptr);
    m_controller->connectToEvents(GuiController::ConnectMouse | GuiController::ConnectKeys);
    Bind(wxUTILS_EVT_ROLLUPSECTION_BEGINDRAG, &KQRollupContainer::onBeginDrag, this);
    Bind(wxEVT_PAINT, &KQRollupContainer::onPaint, this);
    // wxWidgets expects a window that captures the mouse to handle this event. Going back to Wait
    // abandons the drag without reordering.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_controller->setCurrentState(RollupContainerStates::Wait, nullptr);
    });
    return true;
}

// The border applies above and below a section, so two neighbours stand 8 pixels apart, or 4 with
// 0x40.
int KQRollupContainer::sectionBorder() const { return hasKQStyle(0x40) ? 2 : 4; }

// Keeps m_sizer and m_sections in the same order, which dragTargetAt and setSectionOrder rely on.
// No layout is run here; that is left to the caller.
bool KQRollupContainer::add(KQRollupSection* section)
{
    if (!section)
        return false;
    section->Reparent(this);
    m_sizer->Add(section, 0, wxEXPAND | wxTOP | wxBOTTOM, sectionBorder());
    m_sections.push_back(section);
    return true;
}

KQRollupSection* KQRollupContainer::getRollupSection(int index) const
{
    return index >= 0 && index < getRollupSectionCount() ? m_sections[static_cast<size_t>(index)] : nullptr;
}

KQRollupSection* KQRollupContainer::getRollupSection(const wchar_t* label) const
{
    if (!label)
        return nullptr;
    const wxString wanted(label);
    for (KQRollupSection* section : m_sections)
        if (section->GetLabel() == wanted)
            return section;
    return nullptr;
}

int KQRollupContainer::getOrderIndex(const KQRollupSection* section) const
{
    const auto at = std::find(m_sections.begin(), m_sections.end(), section);
    return at == m_sections.end() ? -1 : static_cast<int>(at - m_sections.begin());
}

// Walks to the very top instead of stopping at the first match, because a nested container has
// sections and page holders between itself and the next container.
KQRollupContainer* KQRollupContainer::getTopmostContainer()
{
    KQRollupContainer* topmost = this;
    for (wxWindow* window = GetParent(); window; window = window->GetParent())
        if (auto* container = dynamic_cast<KQRollupContainer*>(window))
            topmost = container;
    return topmost;
}

wxWindow* KQRollupContainer::getLayoutWindow() { return getTopmostContainer()->GetParent(); }

// The index refers to the order before the section is taken out. With A B C D, moving A to 3 means
// "before D" and gives B C A D.
bool KQRollupContainer::reorderSection(KQRollupSection* section, unsigned int index)
{
    const int current = getOrderIndex(section);
    const auto count = static_cast<unsigned int>(m_sections.size());
    if (current < 0 || index == static_cast<unsigned int>(current) || index > count + 1)
        return false;
    // Remembered as a pointer, since erasing the section shifts the indices behind it by one.
    KQRollupSection* before = index < count ? m_sections[index] : nullptr;
    std::vector<KQRollupSection*> order = m_sections;
    order.erase(order.begin() + current);
    order.insert(before ? std::find(order.begin(), order.end(), before) : order.end(), section);
    return setSectionOrder(order);
}

bool KQRollupContainer::setSectionOrder(std::vector<KQRollupSection*>& order)
{
    // Only a permutation of this container's sections: anything else would
    // leave sections out of the sizer or in it twice.
    if (order.size() != m_sections.size() ||
        !std::is_permutation(order.begin(), order.end(), m_sections.begin(), m_sections.end()))
        return false;
    // Copied before m_sections is overwritten, because the event reports both orders.
    const std::vector<KQRollupSection*> oldOrder = m_sections;
    for (KQRollupSection* section : m_sections)
        m_sizer->Detach(section);
    for (KQRollupSection* section : order)
        m_sizer->Add(section, 0, wxEXPAND | wxTOP | wxBOTTOM, sectionBorder());
    // Updated before the layout and the event, so handlers that call getOrderIndex or
    // getRollupSection see the new order.
    m_sections = order;
    m_sizer->Layout();
    if (wxWindow* layoutWindow = getLayoutWindow())
        layoutWindow->Layout();
    Refresh();
    KQRollupSectionEvent reordered(wxUTILS_EVT_ROLLUPSECTION_REORDERED, GetId());
    reordered.SetEventObject(this);
    reordered.setReorderInfo(oldOrder, m_sections);
    GetEventHandler()->ProcessEvent(reordered);
    return true;
}

bool KQRollupContainer::canReorderSection(KQRollupSection*, unsigned int) { return true; }

// The result is an insertion index as reorderSection takes it: 0 is the top, the section count the
// end. A point over the dragged section, over no section, or to the left or right of the container
// gives -1.
int KQRollupContainer::dragTargetAt(const wxPoint& point, const KQRollupSection* dragged) const
{
    const int i = getOrderIndex(dragged);
    const int n = getRollupSectionCount();
    if (i < 0)
        return -1;
    const wxSize client = GetClientSize();
    int target = -1;
    if (wxRect(client).Contains(point)) {
        for (int j = 0; j < n; ++j) {
            KQRollupSection* section = m_sections[static_cast<size_t>(j)];
            wxSizerItem* item = m_sizer->GetItem(section);
            if (!item || !item->GetRect().Contains(point))
                continue;
            if (section != dragged) {
                const wxWindow* heading = section->getHeading();
                // Section positions are relative to the container and heading positions to the
                // section, so both are subtracted.
                const wxPoint inHeading = point - section->GetPosition() - heading->GetPosition();
                // In a 32-pixel heading, y = 15 gives 0.47 and inserts before the section, while y
                // = 16 gives 0.5 and inserts after it. A point on the page below the heading also
                // inserts after. Contains comes first, so a heading of height 0 never reaches the
                // division.
                const bool upperHalf = wxRect(heading->GetSize()).Contains(inHeading) &&
                                       static_cast<float>(inHeading.y) / heading->GetSize().y < 0.5f;
                target = upperHalf ? j : j + 1;
            }
            break;
        }
    } else if (n > 1 && point.x >= 0 && point.x < client.x) {
        if (point.y <= 0)
            target = i == 0 ? -1 : 0;
        else if (point.y >= client.y)
            target = i == n - 1 ? -1 : n;
    }
    // Inserting a section before itself or before its successor changes nothing: for the section
    // at 2, both 2 and 3 become -1.
    return target == i || target == i + 1 ? -1 : target;
}

// The mark for target k is drawn by the section above it, k - 1, along the bottom of its page
// holder. Target 0 has no section above, so the container paints that mark itself in onPaint.
void KQRollupContainer::showInsertionPoint(int target)
{
    if (target > 0) {
        if (KQRollupSection* above = getRollupSection(target - 1))
            above->getPageHolder()->setHighlightBottom(true);
    } else if (target == 0) {
        m_highlightTop = true;
        Refresh();
    }
}

void KQRollupContainer::clearHighlights()
{
    for (KQRollupSection* section : m_sections) {
        section->getPageHolder()->setHighlightBottom(false);
        section->getPageHolder()->setHighlightTop(false);
    }
    if (m_highlightTop) {
        m_highlightTop = false;
        Refresh();
    }
}

// The event is not skipped, so a drag inside a nested container stops here and does not reach an
// outer container, which does not hold that section.
void KQRollupContainer::onBeginDrag(KQRollupSectionEvent& event)
{
    m_controller->sendMessage(RollupContainerStates::BeginDragMessage, event.getSection());
}

void KQRollupContainer::onPaint(wxPaintEvent&)
{
    // Created before the early return, as wxWidgets requires a wxPaintDC in a paint handler even
    // when nothing more is drawn.
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_highlightTop || m_sections.empty())
        return;
    const wxColour colour = m_sections.front()->getHighlightColour();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour, 1));
    // The top spacer may be 0 high: the mark takes at least 2 pixels.
    dc.DrawRectangle(0, 0, GetClientSize().x, std::max(m_topSpacer->GetRect().height, 2));
}

} // namespace wxUtils
