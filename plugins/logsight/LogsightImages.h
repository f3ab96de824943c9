#pragma once
/// \file
/// The log view's tool images (XPM, 16 x 16).

namespace logsight::images {

extern const char* const Info_xpm[];
extern const char* const Warning_xpm[];
extern const char* const Error_xpm[];
extern const char* const Debug_xpm[];
extern const char* const StdOut_xpm[];
extern const char* const Clear_xpm[];
extern const char* const Types_xpm[];

} // namespace logsight::images
