#pragma once
/// \file
/// wxUtils::KQPaletteItem: one picture item of a KQPalette: a label, an
/// image (owned, may be null), a description (tip text, shown by the free
/// layout), a data type chosen by the owner (selects the per-type images
/// and the `showItemsOfType` group) and an opaque pointer of the owner's
/// that the palette never touches. The four hooks are called by the
/// palette's mouse handling and do nothing here.

#include <wx/image.h>
#include <wx/string.h>

#include <memory>

namespace wxUtils {

class KQPalette;

class KQPaletteItem {
public:
    /// Visible, text extents 0; takes ownership of `image`.
    KQPaletteItem(KQPalette* palette, const wxString& label, wxImage* image, unsigned int dataType,
                  const wxString& description, void* customData)
        : m_palette(palette), m_label(label), m_image(image), m_dataType(dataType), m_customData(customData),
          m_description(description)
    {
    }
    /// Virtual, so that a palette deleting a derived item deletes all of it.
    virtual ~KQPaletteItem() = default;
    KQPaletteItem(const KQPaletteItem&) = delete;
    KQPaletteItem& operator=(const KQPaletteItem&) = delete;

    /// The pointer moved onto the item (every move over it).
    virtual void onHoverEnter() {}
    /// The pointer left the item for empty space.
    virtual void onHoverLeave() {}
    virtual void onMouseDown() {}
    virtual void onMouseUp() {}

    KQPalette* getPalette() const { return m_palette; }
    const wxString& getLabel() const { return m_label; }
    /// Does not lay the palette out again (nor measure the label).
    void setLabel(const wxString& label) { m_label = label; }
    wxImage* getImage() const { return m_image.get(); }
    /// Takes ownership of `image`; the previous image is deleted.
    void setImage(wxImage* image)
    {
        if (image != m_image.get())
            m_image.reset(image);
    }
    unsigned int getDataType() const { return m_dataType; }
    void* getCustomData() const { return m_customData; }
    /// Does not lay the palette out again.
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    const wxString& getDescription() const { return m_description; }
    void setDescription(const wxString& description) { m_description = description; }
    int getTextWidth() const { return m_textWidth; }
    void setTextWidth(int width) { m_textWidth = width; }
    int getTextHeight() const { return m_textHeight; }
    void setTextHeight(int height) { m_textHeight = height; }

private:
    KQPalette* m_palette;
    wxString m_label;
    std::unique_ptr<wxImage> m_image;
    unsigned int m_dataType;
    void* m_customData;
    bool m_visible = true;
    wxString m_description;
    int m_textWidth = 0;
    int m_textHeight = 0;
};

} // namespace wxUtils
