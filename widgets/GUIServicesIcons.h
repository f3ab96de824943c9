#pragma once
/// \file
/// The GUI services' small icons (check marks, arrows, dot blocks, the
/// delete cross), drawn from rows of characters: a blank is transparent
/// (the mask colour), every other character names a colour.

#include "widgets/GUIServices.h"

namespace wxUtils {

/// The picture of one icon of the GUI services, masked.
wxBitmap makeServiceIcon(GUIServices::Icon icon);

} // namespace wxUtils
