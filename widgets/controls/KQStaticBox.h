#pragma once
/// \file
/// wxUtils::KQStaticBox: the owner-drawn group box: a frame (or, with
/// KQSB_LINE_ONLY, only a line along its top) with its label set into the
/// top edge, in the GUI services' dialog colours. It is transparent to the
/// mouse: its window has an empty input shape and passes input through, so
/// every click reaches the window underneath (the controls it surrounds,
/// or its parent).
///
/// wxUtils::KQStaticBoxSizer: a box sizer that lays its items out inside
/// such a box (label height above, 5 pixels on the other sides) and gives
/// the box the sizer's whole rectangle. The box belongs to its parent
/// window; detaching it (or destroying it) makes the sizer lay out nothing.
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace wxUtils {

class KQStaticBox : public wxStaticBoxBase {
public:
    /// wx window style bits of the box.
    enum Style : long {
        KQSB_LINE_ONLY = 0x2,  ///< only a line along the top
        KQSB_BOLD_LABEL = 0x4, ///< the bold standard font for the label
    };

    KQStaticBox() = default;
    KQStaticBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "KQStaticBox");
    ~KQStaticBox() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "KQStaticBox");

    virtual bool IsStaticBox() const { return true; }
    /// The client origin plus the corner of getBorderGeometry.
    virtual wxPoint GetBoxAreaOrigin() const;

    /// Stores and measures the label (the cached best size is dropped).
    void setLabel(const wxString& label);
    const wxString& getLabel() const { return m_label; }
    wxSize getLabelSize() const { return wxSize(m_labelWidth, m_labelHeight); }
    /// top = the label height, other = 5.
    void getBorders(int* top, int* other) const;
    void GetBordersForSizer(int* borderTop, int* borderOther) const override { getBorders(borderTop, borderOther); }
    /// (label width / 2 + 1, label height + 1, label width / 2 + 1, (label height + 1) / 2).
    wxRect GetBorderGeometry() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    /// Gives the realised window an empty input shape and lets input pass
    /// through it to the window below.
    void makeTransparentToInput();

    wxString m_label;
    int m_labelWidth = 0;
    int m_labelHeight = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(KQStaticBox);
};

class KQStaticBoxSizer : public wxBoxSizer {
public:
    /// Remembers the box and becomes its containing sizer.
    KQStaticBoxSizer(KQStaticBox* box, int orientation);
    /// Lets the box go (it stays its parent's).
    ~KQStaticBoxSizer() override;
    KQStaticBoxSizer(const KQStaticBoxSizer&) = delete;
    KQStaticBoxSizer& operator=(const KQStaticBoxSizer&) = delete;

    KQStaticBox* getStaticBox() const { return m_box; }
    /// Detaching the box only forgets it.
    bool Detach(wxWindow* window) override;
    bool Detach(wxSizer* sizer) override { return wxBoxSizer::Detach(sizer); }
    bool Detach(int index) override { return wxBoxSizer::Detach(index); }

    /// The items' minimum plus the box borders; (0, 0) without a box.
    wxSize CalcMin() override;
    /// The box gets the whole rectangle, the items its inside; nothing
    /// without a box.
    void RepositionChildren(const wxSize& minSize) override;

private:
    KQStaticBox* m_box;

    wxDECLARE_CLASS(KQStaticBoxSizer);
};

} // namespace wxUtils
