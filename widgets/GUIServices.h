#pragma once
/// \file
/// wxUtils::GUIServices: the one object from which owner-drawn windows take
/// their look: 34 colour slots (19 base colours that a colour scheme sets,
/// 15 derived from them), a solid brush and pen per slot, two checker
/// stipple brushes, five dotted pens, 22 small icons and nine fonts, the
/// colour arithmetic the derived colours use, the walk that tells a window
/// tree the scheme changed, and the shared drawing operations of the
/// owner-drawn widgets (declared here, defined in drawing/).
///
/// Applying a scheme: write the base colours through the setters, call
/// `update` (derived colours, brushes and pens rebuilt; earlier brush and pen
/// references become invalid), then `changeColourScheme` with the top
/// window. A setter alone changes nothing else until `update`.
///
/// Defaults follow the GTK theme: the base slots read the toolkit's system
/// colours; the theme's GUI font family stands for the proportional faces
/// and its monospace family for the fixed-width one.
///
/// The instance is made by the first getInstance (after the toolkit is up)
/// and lives until the process ends. GUI thread only.

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <array>
#include <memory>

class wxCursor;
class wxDC;
class wxImage;
class wxSizer;
class wxWindow;

namespace wxUtils {

class KQListControl;
class KQPanel;
class KQToolTitlePanel;
class TreeControl;

/// A window that restyles itself when the active colour scheme changes.
/// Clients are found by walking a window tree, never registered.
class ColourSchemeClient {
public:
    virtual void onActiveColourSchemeChanged() = 0;

protected:
    ~ColourSchemeClient() = default;
};

// The colour slots in slot order: (name, base or derived).
#define KQ_GUI_COLOUR_SLOTS(X)                                                                                         \
    X(ControlText, Base)                                                                                               \
    X(ControlBackground, Base)                                                                                         \
    X(ControlMixedBackground, Base)                                                                                    \
    X(ControlSelectedText, Base)                                                                                       \
    X(ControlSelectedBackground, Base)                                                                                 \
    X(ControlSelectedUnfocused, Base)                                                                                  \
    X(ControlSelectedUnfocusedText, Base)                                                                              \
    X(ControlHeaderText, Base)                                                                                         \
    X(ControlHeaderBackground, Base)                                                                                   \
    X(ControlEdge, Base)                                                                                               \
    X(ControlScrollbar, Base)                                                                                          \
    X(ControlSplitter, Base)                                                                                           \
    X(DialogText, Base)                                                                                                \
    X(DialogBackground, Base)                                                                                          \
    X(DialogSelectedText, Base)                                                                                        \
    X(DialogSelectedBackground, Base)                                                                                  \
    X(DialogSelectedBackgroundBlended, Derived)                                                                        \
    X(DialogEdge, Base)                                                                                                \
    X(ControlDisabledText, Derived)                                                                                    \
    X(ControlScrollbarHighlight, Derived)                                                                              \
    X(ControlSplitterHighlight, Derived)                                                                               \
    X(DialogDisabledText, Derived)                                                                                     \
    X(ControlLightestTint, Derived)                                                                                    \
    X(ControlLighterTint, Derived)                                                                                     \
    X(ControlDarkTint, Derived)                                                                                        \
    X(ControlDarkerTint, Derived)                                                                                      \
    X(ControlDarkestTint, Derived)                                                                                     \
    X(DialogLightestTint, Derived)                                                                                     \
    X(DialogLighterTint, Derived)                                                                                      \
    X(DialogDarkTint, Derived)                                                                                         \
    X(DialogDarkerTint, Derived)                                                                                       \
    X(DialogDarkestTint, Derived)                                                                                      \
    X(ControlFocus, Base)                                                                                              \
    X(DialogFocus, Base)

// The icons in their order.
#define KQ_GUI_ICONS(X)                                                                                                \
    X(CheckMark)                                                                                                       \
    X(CheckMarkDisabled)                                                                                               \
    X(DarkArrowRight)                                                                                                  \
    X(ArrowUp)                                                                                                         \
    X(ArrowDown)                                                                                                       \
    X(ArrowLeft)                                                                                                       \
    X(ArrowRight)                                                                                                      \
    X(ArrowUpDisabled)                                                                                                 \
    X(ArrowDownDisabled)                                                                                               \
    X(ArrowLeftDisabled)                                                                                               \
    X(ArrowRightDisabled)                                                                                              \
    X(TinyArrowUp)                                                                                                     \
    X(TinyArrowDown)                                                                                                   \
    X(TinyArrowLeft)                                                                                                   \
    X(TinyArrowRight)                                                                                                  \
    X(TinyArrowUpDisabled)                                                                                             \
    X(TinyArrowDownDisabled)                                                                                           \
    X(TinyArrowLeftDisabled)                                                                                           \
    X(TinyArrowRightDisabled)                                                                                          \
    X(DotsBlockHorizontal)                                                                                             \
    X(DotsBlockVertical)                                                                                               \
    X(DeleteCross)

// The fonts with a setter, in their order; the very small font comes last.
#define KQ_GUI_FONTS(X)                                                                                                \
    X(StandardFont)                                                                                                    \
    X(StandardFontBold)                                                                                                \
    X(StandardFontFixedWidth)                                                                                          \
    X(StandardFontFixedWidthBold)                                                                                      \
    X(LargeFont)                                                                                                       \
    X(LargeFontBold)                                                                                                   \
    X(SmallFont)                                                                                                       \
    X(SmallFontBold)

class GUIServices {
public:
    enum ColourSlot {
#define KQ_SLOT_ENUM(name, kind) name,
        KQ_GUI_COLOUR_SLOTS(KQ_SLOT_ENUM)
#undef KQ_SLOT_ENUM
            ColourSlotCount
    };
    enum Icon {
#define KQ_ICON_ENUM(name) Icon##name,
        KQ_GUI_ICONS(KQ_ICON_ENUM)
#undef KQ_ICON_ENUM
            IconCount
    };
    enum FontKind {
#define KQ_FONT_ENUM(name) Font##name,
        KQ_GUI_FONTS(KQ_FONT_ENUM)
#undef KQ_FONT_ENUM
            FontVerySmall,
        FontCount
    };
    enum DottedPen {
        DialogLighterTintDotted,
        DialogDarkerTintDotted,
        ControlDarkShadowDotted,
        ControlTextDotted,
        ControlBlendedTextDotted,
        DottedPenCount
    };

    /// The process-wide instance, made on the first call.
    static GUIServices* getInstance();

    GUIServices(const GUIServices&) = delete;
    GUIServices& operator=(const GUIServices&) = delete;
    virtual ~GUIServices();

    // Accessors by slot: a copy of the colour; the brush and pen by reference
    // (valid until the next `update`).
    wxColour getColour(ColourSlot slot) const { return m_colours[slot]; }
    const wxBrush& getBrush(ColourSlot slot) const { return *m_brushes[slot]; }
    const wxPen& getPen(ColourSlot slot) const { return *m_pens[slot]; }
    /// Copies a base colour into its slot; nothing else changes until `update`.
    void setColour(ColourSlot slot, const wxColour& colour) { m_colours[slot] = colour; }
    const wxBitmap& getIcon(Icon icon) const { return *m_icons[icon]; }
    const wxFont& getFont(FontKind kind) const { return *m_fonts[kind]; }
    const wxPen& getDottedPen(DottedPen pen) const { return *m_dottedPens[pen]; }

    // Named accessors of every slot: get<Name>Colour, get<Name>Brush,
    // get<Name>Pen and, for base slots, set<Name>Colour.
#define KQ_SLOT_ACCESSORS(name, kind)                                                                                  \
    wxColour get##name##Colour() const { return m_colours[name]; }                                                     \
    const wxBrush& get##name##Brush() const { return *m_brushes[name]; }                                               \
    const wxPen& get##name##Pen() const { return *m_pens[name]; }                                                      \
    KQ_SLOT_SETTER_##kind(name)
#define KQ_SLOT_SETTER_Base(name)                                                                                      \
    void set##name##Colour(const wxColour& colour) { m_colours[name] = colour; }
#define KQ_SLOT_SETTER_Derived(name)
    KQ_GUI_COLOUR_SLOTS(KQ_SLOT_ACCESSORS)
#undef KQ_SLOT_ACCESSORS
#undef KQ_SLOT_SETTER_Base
#undef KQ_SLOT_SETTER_Derived
    /// The mixed-value background's setter keeps the name schemes know it by.
    void setControlNoCommonalityBackgroundColour(const wxColour& colour) { m_colours[ControlMixedBackground] = colour; }

    const wxBrush& get2x2CheckerStippleBrush() const { return *m_checker2x2; }
    const wxBrush& get8x8CheckerStippleBrush() const { return *m_checker8x8; }
    const wxPen& getDialogLighterTintDottedPen() const { return getDottedPen(DialogLighterTintDotted); }
    /// Drawn in the dark tint, not the darker one.
    const wxPen& getDialogDarkerTintDottedPen() const { return getDottedPen(DialogDarkerTintDotted); }
    const wxPen& getControlDarkShadowDottedPen() const { return getDottedPen(ControlDarkShadowDotted); }
    const wxPen& getControlTextDottedPen() const { return getDottedPen(ControlTextDotted); }
    const wxPen& getControlBlendedTextDottedPen() const { return getDottedPen(ControlBlendedTextDotted); }

#define KQ_ICON_GETTER(name)                                                                                           \
    const wxBitmap& get##name() const { return *m_icons[Icon##name]; }
    KQ_GUI_ICONS(KQ_ICON_GETTER)
#undef KQ_ICON_GETTER

    // Fonts: get<Kind>() by reference; set<Kind>(font) takes ownership of a
    // heap font and deletes the old one; a null font is ignored.
#define KQ_FONT_ACCESSORS(name)                                                                                        \
    const wxFont& get##name() const { return *m_fonts[Font##name]; }                                                   \
    void set##name(wxFont* font) { replaceFont(Font##name, font); }
    KQ_GUI_FONTS(KQ_FONT_ACCESSORS)
#undef KQ_FONT_ACCESSORS
    const wxFont& getVerySmallFont() const { return *m_fonts[FontVerySmall]; }

    /// Recomputes the derived colours and rebuilds every brush and pen.
    /// Fonts and bitmaps stay.
    void update();
    /// Tells `window` and every window below it (children in list order,
    /// depth first) that the scheme changed: a ColourSchemeClient restyles
    /// itself, any other window gets the default font and colours.
    void changeColourScheme(wxWindow* window);
    /// The standard font, DialogText as foreground and, as background,
    /// ControlMixedBackground when `mixed`, else DialogBackground.
    static void setDefaultFontAndColours(wxWindow* window, bool mixed);

    // Colour arithmetic, usable without the instance (and so without a
    // display). Channels computed from floats are truncated.
    /// a x (1 - w) + b x w per channel, w clamped to [0, 1].
    static wxColour alphaBlend(wxColour a, wxColour b, float weight);
    /// Lightness l grows by f x (1 - l) for f > 0, becomes (1 + f) x l for f < 0.
    static wxColour adjustLuminescence(const wxColour& colour, float factor);
    /// The same rule applied to the saturation.
    static wxColour adjustSaturation(const wxColour& colour, float factor);
    /// Sets `colour` to the red, green and blue of the hue, saturation and
    /// lightness, each clamped to 0 to 1. Alpha is left as it is.
    static void setHSL(wxColour& colour, float hue, float saturation, float lightness);
    /// The hue, saturation and lightness (each in 0 to 1) of `colour`; a
    /// grey has hue 0 and saturation 0.
    static void getHSL(const wxColour& colour, float& hue, float& saturation, float& lightness);
    /// (0.3 r + 0.59 g + 0.11 b) / 255.
    static float getLuminescence(const wxColour& colour);
    /// Each of red, green, blue in [0, 1] times 255, truncated.
    static wxColour convertColour(float red, float green, float blue);
    /// Red, green, blue / 255 and 1 as alpha.
    static void convertColour(const wxColour& colour, float rgba[4]);

    // Drawing operations (drawing/DrawingOperations.cpp). Each leaves the
    // pen, brush, text colour and background mode it set in the context.
    void drawText(wxDC& dc, const wxString& text, const wxPoint& at, const wxColour& colour) const;
    void drawControlText(wxDC& dc, const wxString& text, const wxPoint& at) const;
    void drawControlTitleText(wxDC& dc, const wxString& text, const wxPoint& at) const;
    void drawDialogText(wxDC& dc, const wxString& text, const wxPoint& at) const;
    void drawControlSelectedText(wxDC& dc, const wxString& text, const wxPoint& at) const;
    void drawControlSelectedUnfocusedText(wxDC& dc, const wxString& text, const wxPoint& at) const;
    void drawControlDisabledText(wxDC& dc, const wxString& text, const wxPoint& at) const;
    void drawControlLine(wxDC& dc, const wxPoint& from, const wxPoint& to) const;
    void drawDialogLine(wxDC& dc, const wxPoint& from, const wxPoint& to, bool etched) const;
    void drawRect(wxDC& dc, const wxRect& rect, const wxBrush& brush, const wxPen& pen, bool filled) const;
    void drawControlTitleRect(wxDC& dc, const wxRect& rect, bool filled) const;
    void drawControlRect(wxDC& dc, const wxRect& rect, bool filled) const;
    void drawDialogRect(wxDC& dc, const wxRect& rect) const;
    void drawDialogHighlightRect(wxDC& dc, const wxRect& rect) const;
    void drawDialog3DRect(wxDC& dc, const wxRect& rect) const;
    void drawShallowRect(wxDC& dc, const wxRect& rect, bool sunken) const;
    void drawColourSwatch(wxDC& dc, wxColour colour, const wxRect& rect) const;
    void drawFocusRect(wxDC& dc, const wxRect& rect) const;
    void drawBGFocusRect(wxDC& dc, const wxRect& rect) const;
    void drawScrollbar(wxDC& dc, const wxRect& whole, const wxRect& up, const wxRect& down, const wxRect& thumb,
                       bool enabled) const;
    /// `state`: 0x01/0x02 first/second button pressed, 0x10 thumb
    /// highlighted, 0x20 thumb enabled, 0x40 no grip, 0x80 corner dots.
    void drawVerticalScrollBar(wxDC& dc, const wxRect& whole, const wxRect& first, const wxRect& second,
                               const wxRect& thumb, int state) const;
    void drawHorizontalScrollBar(wxDC& dc, const wxRect& whole, const wxRect& first, const wxRect& second,
                                 const wxRect& thumb, int state) const;
    void drawScrollbarThumb(wxDC& dc, const wxRect& rect, bool vertical, bool enabled, bool highlighted, bool grip,
                            bool cornerDots) const;
    void drawLeftArrow(wxDC& dc, const wxRect& button, bool pressed) const;
    void drawRightArrow(wxDC& dc, const wxRect& button, bool pressed) const;
    void drawUpArrow(wxDC& dc, const wxRect& button, bool pressed) const;
    void drawDownArrow(wxDC& dc, const wxRect& button, bool pressed) const;
    /// The check mark centred in a 13 x 13 box whose top-left is `at`.
    void drawCheckBox(wxDC& dc, const wxPoint& at) const;
    void drawCheckBox(wxDC& dc, const wxPoint& at, bool checked, bool mixed, bool enabled, bool focused,
                      bool highlighted, bool frame) const;

    // Generated images (drawing/GeneratedImages.cpp). The bitmaps are 6
    // pixels wider and taller than the source; the images keep its size.
    wxBitmap generateNormalBitmap(const wxBitmap& source) const;
    wxBitmap generateCheckedBitmap(const wxBitmap& source) const;
    wxBitmap generateFocusedBitmap(const wxBitmap& source) const;
    wxBitmap generateDisabledBitmap(const wxBitmap& source) const;
    wxImage generateFocusedImage(const wxImage& source) const;
    wxImage generateUnfocusedImage(const wxImage& source) const;

    // Compound widgets (GUIServicesCompound.cpp).
    /// A title strip at the front of the parent's sizer (expanded, bottom
    /// border 4), after a 6-pixel gap when `gapAbove`; null for a null
    /// parent or one without a sizer. `icon` must outlive the strip.
    KQToolTitlePanel* addTitlePanel(wxWindow* parent, const wxString& title, const wxBitmap* icon,
                                    bool gapAbove) const;
    /// Creates `control` (named "KQListControl") inside a new framed panel
    /// of `parent`, which goes first (`prepend`) or last into `sizer` when
    /// one is given. The framed panel, or null when an argument is null or
    /// the control cannot be made (the panel then stays where it was put).
    KQPanel* createListControl(KQListControl* control, wxWindow* parent, wxSizer* sizer, wxWindowID id,
                               const wxPoint& pos, const wxSize& size, long style, const wxString& name,
                               int proportion, bool unused, bool prepend) const;
    /// The same for a tree, named `name`.
    KQPanel* createTreeControl(TreeControl* control, wxWindow* parent, wxSizer* sizer, wxWindowID id,
                               const wxPoint& pos, const wxSize& size, long style, const wxString& name,
                               int proportion, bool unused, bool prepend) const;

protected:
    GUIServices();

    /// One channel of the HSL conversion, from the two intermediate levels
    /// and a hue shifted by a third of a turn (wrapped once into 0 to 1).
    static float convertHueToRGB(float p, float q, float hue);

    /// The colour and alpha a pixel of an icon is drawn with when its edges
    /// are softened: a transparent pixel between two or more solid ones
    /// takes their mean at alpha 0.25; a solid pixel next to such a pixel
    /// gets alpha 0.75. True when the alpha is above 0.
    bool getAntialisedPixel(const wxImage& image, int x, int y, wxColour& colour, float& alpha) const;
    bool isMaskPixel(const wxImage& image, int x, int y) const;
    bool isSolidPixel(const wxImage& image, int x, int y) const;

    void setDefaultStandardColours();
    void calculateDerivedColours();
    void initBrushes();
    void initPens();
    void initBitmaps();
    void initFonts();

private:
    void replaceFont(FontKind kind, wxFont* font);
    /// The two scroll bars: the same steps with the arrows of their direction.
    void drawScrollBarOfDirection(wxDC& dc, const wxRect& whole, const wxRect& first, const wxRect& second,
                                  const wxRect& thumb, int state, bool vertical) const;
    /// Draws every softened pixel of `source` at `offset` into `target`,
    /// blended over `under(x, y)` of the target.
    /// Calls visit(x, y, colour, alpha) for every pixel of `source` that the
    /// softening rule draws.
    template <typename Visit>
    void forEachSoftenedPixel(const wxImage& source, Visit visit) const;
    template <typename Under>
    void drawSoftened(const wxImage& source, wxImage& target, int offset, Under under) const;

    std::array<wxColour, ColourSlotCount> m_colours;
    std::array<std::unique_ptr<wxBrush>, ColourSlotCount> m_brushes;
    std::unique_ptr<wxBrush> m_checker2x2, m_checker8x8;
    std::array<std::unique_ptr<wxPen>, ColourSlotCount> m_pens;
    std::array<std::unique_ptr<wxPen>, DottedPenCount> m_dottedPens;
    std::array<std::unique_ptr<wxBitmap>, IconCount> m_icons;
    std::array<std::unique_ptr<wxFont>, FontCount> m_fonts;
};

/// The highlight (+24 a channel), pale shadow (-16) and dark shadow (-32)
/// of one primary colour, each channel kept within 0 to 255.
class ColourShader {
public:
    ColourShader() = default;
    explicit ColourShader(const wxColour& primary) { setupFromPrimaryColour(primary); }
    ColourShader(const ColourShader&) = default;
    ColourShader& operator=(const ColourShader&) = default;

    void setupFromPrimaryColour(const wxColour& primary);
    wxColour getPrimaryColour() const { return m_primary; }
    wxColour getHighlightColour() const { return m_highlight; }
    wxColour getPaleShadowColour() const { return m_paleShadow; }
    wxColour getDarkShadowColour() const { return m_darkShadow; }

private:
    wxColour m_primary{0, 0, 0}, m_highlight{0, 0, 0}, m_paleShadow{0, 0, 0}, m_darkShadow{0, 0, 0};
};

/// Sets `cursor` from XPM data; false (cursor unchanged) for null data.
bool constructCursorFromXPM(const char* const* xpm, wxCursor& cursor);

} // namespace wxUtils
