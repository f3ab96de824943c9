#pragma once
/// \file
/// The library's own message box, shown by the default message-box sink
/// when the toolkit has a display: a KQDialog with the icon, the text, the
/// optional "Do not display this dialog again" check box and a standard
/// button row.

#include "widgets/windows/KQMessageBox.h"

#include <wx/bitmap.h>

namespace wxUtils {

/// The 32 x 32 picture for the request's icon bit (error before
/// information before question before exclamation); invalid for none.
wxBitmap messageBoxIcon(long style);

/// Shows the box modally and answers 4 OK, 2 Yes, 8 No or 16 for anything
/// else. The check box's state is written through the request's flag (when
/// given) only under style bit 0x20, however the box was closed.
int showMessageBoxDialog(const MessageBoxRequest& request);

} // namespace wxUtils
