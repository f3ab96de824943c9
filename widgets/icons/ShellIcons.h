#pragma once
/// \file
/// The pictures of the notebook's and the splitter's context menus
/// (wxUtils::Icons) and the cursors of a tab drag (wxUtils::Cursors), as
/// XPM data of 16 x 16 pixels.

namespace wxUtils::Icons {

extern const char* const FloatNotebook_xpm[];
extern const char* const SwapVertical_xpm[];
extern const char* const SwapHorizontal_xpm[];
extern const char* const SwapDirectionVertical_xpm[];
extern const char* const SwapDirectionHorizontal_xpm[];
extern const char* const CollapseSplitterVertical_xpm[];
extern const char* const CollapseSplitterHorizontal_xpm[];
extern const char* const Lock_xpm[];
extern const char* const LockBestSize_xpm[];
extern const char* const ExpandNotebook_xpm[];
extern const char* const CollapseNotebook_xpm[];

} // namespace wxUtils::Icons

namespace wxUtils::Cursors {

/// A tab drag over a place where the page can go.
extern const char* const folderMoveAllowed[];
/// A tab drag over a place where it cannot.
extern const char* const folderMoveDisallowed[];

} // namespace wxUtils::Cursors
