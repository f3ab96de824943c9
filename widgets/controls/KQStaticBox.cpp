/*
 * Draws a labelled frame or line as a control that lets the pointer through, and provides a sizer
 * that lays its items out inside it. The label's measured size, taken in setLabel, drives the
 * rest: the frame's height position, the best size and the borders the sizer reserves. Box and
 * sizer point at each other, and whichever goes first clears the link. The sizer gives the box its
 * whole area and the items what is left within the borders.
 */
#include "widgets/controls/KQStaticBox.h"

#include "widgets/GUIServices.h"

#include <wx/dcclient.h>

#include <gtk/gtk.h>

namespace wxUtils {

wxIMPLEMENT_DYNAMIC_CLASS(KQStaticBox, wxControl);
wxIMPLEMENT_CLASS(KQStaticBoxSizer, wxBoxSizer);

namespace {
constexpr int StaticBoxSideBorder = 5;
} // namespace

KQStaticBox::KQStaticBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                         const wxSize& size, long style, const wxValidator& validator, const wxString& name)
{
    Create(parent, id, label, pos, size, style, validator, name);
}

KQStaticBox::~KQStaticBox() = default;

bool KQStaticBox::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                         const wxSize& size, long style, const wxValidator& validator, const wxString& name)
{
    // HasFlag and SetFont below rely on the window and its style being set up here.
    if (!wxControl::Create(parent, id, pos, size, style | wxNO_BORDER | wxTRANSPARENT_WINDOW, validator, name))
        return false;
    const GUIServices& services = *GUIServices::getInstance();
    // The font has to be set before the label, because setLabel measures the text with the current
    // font.
    SetFont(HasFlag(KQSB_BOLD_LABEL) ? services.getStandardFontBold() : services.getStandardFont());
    setLabel(label);
    Bind(wxEVT_PAINT, &KQStaticBox::onPaint, this);
    // Handling the event without Skip suppresses the default erasing.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &KQStaticBox::onSize, this);
    // The toolkit window exists only once realised: shape it then (or now).
    Bind(wxEVT_CREATE, [this](wxWindowCreateEvent& event) {
        makeTransparentToInput();
        event.Skip();
    });
    // Covers a window that is already realised; otherwise the call returns early and the create
    // handler does the work.
    makeTransparentToInput();
    return true;
}

void KQStaticBox::makeTransparentToInput()
{
    GtkWidget* widget = GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return;
    // An empty input region means that no point of the window takes the pointer. GDK keeps its own
    // copy, so the region is destroyed right after.
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(window, empty, 0, 0);
    cairo_region_destroy(empty);
    // Pointer events go on to the windows beneath the box.
    gdk_window_set_pass_through(window, TRUE);
}

void KQStaticBox::setLabel(const wxString& label)
{
    m_label = label;
    GetTextExtent(m_label, &m_labelWidth, &m_labelHeight);
    // DoGetBestSize caches its result, so a new label must drop it. The parent is not laid out
    // again here; the sizer picks up the new height at its next layout.
    InvalidateBestSize();
    Refresh(false);
}

void KQStaticBox::getBorders(int* top, int* other) const
{
    // Either pointer may be null when the caller wants just one border.
    if (top)
        *top = m_labelHeight;
    if (other)
        *other = StaticBoxSideBorder;
}

wxRect KQStaticBox::GetBorderGeometry() const
{
    return wxRect(m_labelWidth / 2 + 1, m_labelHeight + 1, m_labelWidth / 2 + 1, (m_labelHeight + 1) / 2);
}

wxPoint KQStaticBox::GetBoxAreaOrigin() const { return GetClientAreaOrigin() + GetBorderGeometry().GetPosition(); }

wxSize KQStaticBox::DoGetBestSize() const
{
    // Covers the label alone; the room for frame and contents is added by the sizer.
    const wxSize best(m_labelWidth, m_labelHeight);
    CacheBestSize(best);
    return best;
}

void KQStaticBox::onSize(wxSizeEvent& event)
{
    // The frame follows the window's edges, so the whole box is redrawn and not just a newly
    // exposed strip.
    Refresh(false);
    event.Skip();
}

void KQStaticBox::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const GUIServices& services = *GUIServices::getInstance();
    const wxRect r0(wxPoint(0, 0), GetClientSize());
    wxRect r = r0;
    // The frame's top edge runs through the middle of the label: a 16 px label puts it at y 8.
    r.y += m_labelHeight / 2;
    r.height -= m_labelHeight / 2;
    // Deflate changes r itself, so the frame branch leaves it 2 px narrower for the width computed
    // below. For a box 200 wide the label's limit is 188 with a frame and 190 with a line only.
    if (HasFlag(KQSB_LINE_ONLY))
        services.drawDialogLine(dc, wxPoint(r.GetLeft() + 4, r.GetTop()), wxPoint(r.GetRight() - 5, r.GetTop()), true);
    else
        services.drawDialogRect(dc, r.Deflate(1));

    dc.SetTextForeground(services.getDialogTextColour());
    dc.SetTextBackground(services.getDialogBackgroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetFont(GetFont());
    const int shownWidth = std::min(m_labelWidth - 1, r.width - 10);
    // Clears the frame line behind the label.
    const wxColour behind = GetParent() ? GetParent()->GetBackgroundColour() : services.getDialogBackgroundColour();
    dc.SetBrush(wxBrush(behind));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Must come after the frame and before the text. A label 60 wide clears 63 px from x 5.
    dc.DrawRectangle(r0.x + 5, r0.y, shownWidth + 4, m_labelHeight);
    // The label, cut at the box's right inset.
    wxRect labelRect = r0;
    labelRect.Deflate(4, 0);
    labelRect.height = m_labelHeight + 2;
    wxDCClipper clip(dc, labelRect);
    dc.DrawLabel(m_label, labelRect, wxALIGN_CENTER_VERTICAL);
}

// --- sizer ---

KQStaticBoxSizer::KQStaticBoxSizer(KQStaticBox* box, int orientation) : wxBoxSizer(orientation), m_box(box)
{
    // Registering as the containing sizer makes wxWidgets call Detach when the box is destroyed,
    // which keeps m_box from dangling.
    if (m_box)
        m_box->SetContainingSizer(this);
}

KQStaticBoxSizer::~KQStaticBoxSizer()
{
    // The box is not deleted with the sizer, and a link to some other sizer is left alone.
    if (m_box && m_box->GetContainingSizer() == this)
        m_box->SetContainingSizer(nullptr);
}

bool KQStaticBoxSizer::Detach(wxWindow* window)
{
    // The box is not one of the sizer's items, so the base class would not find it. Once it is
    // detached, the sizer asks for no space and lays out nothing.
    if (window && window == m_box) {
        m_box->SetContainingSizer(nullptr);
        m_box = nullptr;
        return true;
    }
    return wxBoxSizer::Detach(window);
}

wxSize KQStaticBoxSizer::CalcMin()
{
    if (!m_box)
        return wxSize(0, 0);
    int top = 0, other = 0;
    m_box->getBorders(&top, &other);
    // With a 16 px label and side borders of 5, contents of 100 by 50 need 110 by 71.
    return wxBoxSizer::CalcMin() + wxSize(2 * other, top + other);
}

void KQStaticBoxSizer::RepositionChildren(const wxSize& minSize)
{
    if (!m_box)
        return;
    int top = 0, other = 0;
    m_box->getBorders(&top, &other);
    m_box->SetSize(m_position.x, m_position.y, m_size.x, m_size.y, wxSIZE_AUTO);
    const wxPoint outerPosition = m_position;
    const wxSize outerSize = m_size;
    // The base class lays out within m_position and m_size, so they are narrowed for the call. A
    // 200 by 100 area at (10, 10) with a 16 px label leaves 190 by 79 at (15, 26).
    m_position += wxPoint(other, top);
    m_size -= wxSize(2 * other, top + other);
    // The minimum passed in includes the borders added by CalcMin; the base class expects that of
    // the contents.
    wxBoxSizer::RepositionChildren(minSize - wxSize(2 * other, top + other));
    // The sizer's own area is the outer one; without restoring it, each further layout would move
    // the contents inwards again.
    m_position = outerPosition;
    m_size = outerSize;
}

} // namespace wxUtils
