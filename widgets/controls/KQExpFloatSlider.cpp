/*
 * Turns a right press or Home on the slider into a new curvature, and thumb movement into a value
 * on the current curve. The inner slider stores a ruler factor and sends an event; onRuler in the
 * panel reads the factor back, rebuilds m_range and moves the thumb and ticks. Curvature changes
 * leave m_value alone, while tracking and release recompute it from the thumb. m_range has to be
 * rebuilt before any position is computed from it.
 */
#include "widgets/controls/KQExpFloatSlider.h"

#include "widgets/controls/NumberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQExpSlider, KQSlider);
wxIMPLEMENT_ABSTRACT_CLASS(KQExpFloatSlider, KQFloatSlider);

namespace {
constexpr int RulerTickCount = 11;
constexpr int ExpTextWidth = 64;
} // namespace

// ---- the position slider -------------------------------------------------------

KQExpSlider::KQExpSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                         const wxString& name)
    : KQSlider(parent, id, pos, size, kqStyle, name)
{
}

void KQExpSlider::setRulerFactor(double factor)
{
    // Stored before the event goes out, because the event's handler runs inside ProcessEvent and
    // reads the factor from here.
    m_rulerFactor = factor;
    wxScrollEvent event(wxEVT_SCROLL_PAGEUP, GetId(), 0, wxHORIZONTAL);
    event.SetEventObject(this);
    event.SetClientData(getUserData());
    GetEventHandler()->ProcessEvent(event);
}

void KQExpSlider::handleMouse(wxMouseEvent& event)
{
    if (isEnabled() && event.RightDown() && !isDragging()) {
        const int width = GetClientSize().x;
        // At width 200 a press at x = 150 gives 2 * 150 / 200 - 1 = 0.5. A zero width cannot be
        // divided by, so the press is then consumed without effect.
        if (width > 0)
            setRulerFactor(2.0 * event.GetX() / width - 1.0);
        return;
    }
    KQSlider::handleMouse(event);
}

void KQExpSlider::handleChar(wxKeyEvent& event)
{
    if (isEnabled() && event.GetKeyCode() == WXK_HOME) {
        setRulerFactor(0);
        return;
    }
    KQSlider::handleChar(event);
}

// ---- the float slider ----------------------------------------------------------

KQExpFloatSlider::KQExpFloatSlider(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum, float k,
                                   float kLimit, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                                   const wxString& name)
{
    Create(parent, id, value, minimum, maximum, k, kLimit, pos, size, kqStyle, name);
}

bool KQExpFloatSlider::Create(wxWindow* parent, wxWindowID id, float value, float minimum, float maximum, float k,
                              float kLimit, const wxPoint& pos, const wxSize& size, unsigned long kqStyle,
                              const wxString& name)
{
    if (!createPanel(parent, id, pos, size, kqStyle, name))
        return false;
    createTextBox(wxSize(ExpTextWidth, -1));
    m_minimum = minimum;
    m_maximum = maximum;
    auto* slider = new KQExpSlider(this, wxID_ANY, pos, wxDefaultSize, 0, name);
    slider->setRange(0, 1);
    if (!hasKQStyle(KQSL_NO_TICKS))
        slider->setNumTicks(RulerTickCount);
    placeSlider(slider, formatOneDecimal(minimum), formatOneDecimal(maximum));
    m_kLimit = kLimit;
    // SetValue computes a position from m_range, so the curve is set first. The absolute values
    // keep the clamp bounds in order for a negative limit: with kLimit -3 and k 5 the result is 3.
    SetKFactor(std::clamp(k, -std::fabs(kLimit), std::fabs(kLimit)));
    SetValue(value);
    updateRulerTicks();
    connectHandlers();
    Bind(wxEVT_SCROLL_PAGEUP, &KQExpFloatSlider::onRuler, this, slider->GetId());
    return true;
}

KQExpSlider* KQExpFloatSlider::expSlider() const { return static_cast<KQExpSlider*>(getSlider()); }

void KQExpFloatSlider::SetValue(float value)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids; with ends 10 and 5 the result is 10.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    getSlider()->setValue(m_range.yTox(m_value));
    updateTextBoxValue();
}

void KQExpFloatSlider::setRange(float minimum, float maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    setRangeLabels(formatOneDecimal(minimum), formatOneDecimal(maximum));
    // Passing k back in is not a no-op: it recomputes the coefficients for the new ends.
    SetKFactor(GetKFactor());
    updateRulerTicks();
}

void KQExpFloatSlider::SetKFactor(float k) { m_range.set(m_minimum, m_maximum, k); }

void KQExpFloatSlider::onSliderTrack(wxScrollEvent& event)
{
    m_value = m_range.xToy(static_cast<float>(getSlider()->getValue()));
    KQFloatSlider::onSliderTrack(event);
}

void KQExpFloatSlider::onSliderRelease(wxScrollEvent& event)
{
    // The arrow keys move the thumb and send only this event: the value
    // follows the thumb here. A thumb still at the value's own position
    // leaves the value exactly as it was.
    const double position = getSlider()->getValue();
    if (position != static_cast<double>(m_range.yTox(m_value))) {
        m_value = m_range.xToy(static_cast<float>(position));
        updateTextBoxValue();
    }
    KQFloatSlider::onSliderRelease(event);
}

void KQExpFloatSlider::onRuler(wxScrollEvent&)
{
    // With factor 0.5 and limit 4, k becomes 2. The event is not skipped, so it does not travel on
    // to parent windows.
    SetKFactor(static_cast<float>(expSlider()->getRulerFactor()) * m_kLimit);
    getSlider()->setValue(m_range.yTox(m_value));
    updateRulerTicks();
}

void KQExpFloatSlider::updateRulerTicks()
{
    if (hasKQStyle(KQSL_NO_TICKS))
        return;
    KQSlider* slider = getSlider();
    const int count = slider->getNumTicks();
    if (count < 2)
        return;
    std::vector<float> positions(static_cast<size_t>(count));
    // The inputs are evenly spaced values and the outputs their positions, so the ticks crowd
    // where the curve is steep. For 0 to 100 and k = 2 the tick for 50 lies at ln(65.65 / 15.65) /
    // 2 = 0.72.
    m_range.yTox(count, m_minimum, m_maximum, positions.data());
    for (int i = 0; i < count; ++i)
        slider->setTick(i, positions[static_cast<size_t>(i)]);
    slider->Refresh();
}

} // namespace wxUtils
