#pragma once
/// \file
/// The signals that ask the program to stop, SIGTERM and SIGINT: their
/// handler only records which arrived; the GUI thread takes it at its next
/// idle moment and ends the session there, after keeping unsaved work in
/// the recovery file. SIGXFSZ is ignored, so that a write beyond the
/// file-size limit fails (EFBIG) as a failed save instead of killing the
/// program in the middle of it.

namespace kalvora {

/// Installs the handlers and ignores SIGXFSZ.
void installStopSignals();
/// Puts the default dispositions back.
void removeStopSignals();
/// The stop signal that arrived since the last call (SIGTERM or SIGINT);
/// 0 when none did.
int takeStopSignal();

} // namespace kalvora
