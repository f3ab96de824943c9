/*
 * Paints small pictures, kept as rows of characters, into masked bitmaps. makeServiceIcon() passes
 * the icon to iconImage(), whose switch pairs a picture with its colours, and imageFromRows() then
 * sets one pixel per character. Several icons share one picture: many arrows are mirrored from the
 * opposite one, and the vertical dots are the horizontal block turned. A picture and the palette
 * it is painted with have to agree, so a new character in the rows needs a colour in the matching
 * call.
 */
#include "widgets/GUIServicesIcons.h"

#include <wx/image.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace wxUtils {

namespace {

using Rows = std::vector<std::string>;

/// The mask colour of every icon; no picture uses it.
const wxColour kMask(255, 0, 255);
const wxColour kDark(0x20, 0x20, 0x20);
const wxColour kGrey(0x70, 0x70, 0x70);

// The width comes from the first row, so there must be at least one row and the others must be as
// long as the first. In kArrowUp, 7 x 4, row 1 is "  .#.  ": x = 0 and 1 get the mask, x = 2 the
// '.' colour and x = 3 the '#' colour.
wxImage imageFromRows(const Rows& rows, const std::map<char, wxColour>& palette)
{
    const int width = static_cast<int>(rows.front().size()), height = static_cast<int>(rows.size());
    wxImage image(width, height);
    image.SetMaskColour(kMask.Red(), kMask.Green(), kMask.Blue());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[y][x];
            // A blank is not looked up. For another character that the palette lacks, palette.at
            // throws std::out_of_range.
            const wxColour colour = c == ' ' ? kMask : palette.at(c);
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        }
    return image;
}

// Fits only pictures made of '.' and blanks, since '.' is the one palette entry.
wxImage inColour(const Rows& rows, const wxColour& colour) { return imageFromRows(rows, {{'.', colour}}); }

const Rows kCheckMark = {"      .", "     ..", ".   ...", ".. ... ", ".....  ", " ...   ", "  .    "};
const Rows kDarkArrowRight = {".   ", "..  ", "... ", "....", "... ", "..  ", ".   "};
const Rows kArrowUp = {"   .   ", "  .#.  ", " .###. ", "......."};
const Rows kArrowLeft = {"   .", "  ..", " .#.", ".##.", " .#.", "  ..", "   ."};
// The disabled arrows keep every other pixel of the shape and use '.' alone, so inColour() can
// paint them in one grey.
const Rows kArrowUpDisabled = {"   .   ", "  . .  ", " . . . ", ". . . ."};
const Rows kArrowLeftDisabled = {"   .", "  . ", " . .", ". . ", " . .", "  . ", "   ."};
const Rows kTinyArrowUp = {"  .  ", " ... ", "....."};
const Rows kTinyArrowLeft = {"  .", " ..", "...", " ..", "  ."};
const Rows kTinyArrowUpDisabled = {"  .  ", " . . ", ". . ."};
const Rows kTinyArrowLeftDisabled = {"  .", " . ", ". .", " . ", "  ."};
const Rows kDeleteCross = {
    "                ", "                ", "   !!      !!   ", "  !#$!    !#%!  ", "  !$%$!  !#%&!  ",
    "   !$%$!!#%&!   ", "    !$%$#%&!    ", "     !$%%%!     ", "     !#%%$!     ", "    !#%%$%$!    ",
    "   !#%&!!$%$!   ", "  !#%&!  !$%&!  ", "  !%&!    !&&!  ", "   !!      !!   ", "                ",
    "                "};

wxImage arrowImage(const Rows& rows) { return imageFromRows(rows, {{'.', kDark}, {'#', wxColour(0x81, 0x90, 0xAB)}}); }

/// 88 x 3 with black dots in the middle row every 5 pixels from x = 1.
wxImage dotsBlock()
{
    std::string blank(88, ' '), middle(88, ' ');
    // x runs 1, 6, 11 and so on up to 86, which gives 18 dots.
    for (int x = 1; x < 88; x += 5)
        middle[x] = '.';
    return inColour({blank, middle, blank}, *wxBLACK);
}

wxImage iconImage(GUIServices::Icon icon)
{
    using G = GUIServices;
    switch (icon) {
    case G::IconCheckMark: return inColour(kCheckMark, kDark);
    case G::IconCheckMarkDisabled: return inColour(kCheckMark, kGrey);
    case G::IconDarkArrowRight: return inColour(kDarkArrowRight, kDark);
    case G::IconArrowUp: return arrowImage(kArrowUp);
    // Mirror(false) flips top to bottom and Mirror(true) left to right, so a change to kArrowUp or
    // kArrowLeft also changes the opposite arrow.
    case G::IconArrowDown: return arrowImage(kArrowUp).Mirror(false);
    case G::IconArrowLeft: return arrowImage(kArrowLeft);
    case G::IconArrowRight: return arrowImage(kArrowLeft).Mirror(true);
    case G::IconArrowUpDisabled: return inColour(kArrowUpDisabled, kGrey);
    case G::IconArrowDownDisabled: return inColour(kArrowUpDisabled, kGrey).Mirror(false);
    case G::IconArrowLeftDisabled: return inColour(kArrowLeftDisabled, kGrey);
    case G::IconArrowRightDisabled: return inColour(kArrowLeftDisabled, kGrey).Mirror(true);
    case G::IconTinyArrowUp: return inColour(kTinyArrowUp, kDark);
    case G::IconTinyArrowDown: return inColour(kTinyArrowUp, kDark).Mirror(false);
    case G::IconTinyArrowLeft: return inColour(kTinyArrowLeft, kDark);
    case G::IconTinyArrowRight: return inColour(kTinyArrowLeft, kDark).Mirror(true);
    case G::IconTinyArrowUpDisabled: return inColour(kTinyArrowUpDisabled, kGrey);
    case G::IconTinyArrowDownDisabled: return inColour(kTinyArrowUpDisabled, kGrey).Mirror(false);
    case G::IconTinyArrowLeftDisabled: return inColour(kTinyArrowLeftDisabled, kGrey);
    case G::IconTinyArrowRightDisabled: return inColour(kTinyArrowLeftDisabled, kGrey).Mirror(true);
    case G::IconDotsBlockHorizontal: return dotsBlock();
    // The quarter turn makes the 88 x 3 block 3 x 88.
    case G::IconDotsBlockVertical: return dotsBlock().Rotate90(true);
    case G::IconDeleteCross:
        return imageFromRows(kDeleteCross, {{'!', *wxBLACK},
                                            {'#', wxColour(0xA4, 0xB1, 0xC7)},
                                            {'$', wxColour(0x7A, 0x8D, 0xAD)},
                                            {'%', wxColour(0x87, 0x98, 0xB4)},
                                            {'&', wxColour(0x5A, 0x6F, 0x91)}});
    // IconCount has no picture; it ends at the empty image below, as does a value without a case.
    case G::IconCount: break;
    }
    return wxImage();
}

} // namespace

wxBitmap makeServiceIcon(GUIServices::Icon icon) { return wxBitmap(iconImage(icon)); }

} // namespace wxUtils
