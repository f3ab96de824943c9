#pragma once
/// \file
/// The scene graph library's entry points. Every node type of the library
/// is registered with the object database's registry when the library
/// loads (LibraryRegistration.cpp), before any of its functions can be
/// called; nothing is registered or unregistered later.

namespace KQutils {
class BasicLogger;
}

namespace sg {

/// Installs `logger` as the library's logger; answers true.
bool initLibrary(KQutils::BasicLogger* logger);
/// Does nothing; answers true. The registry keeps the library's
/// definitions until the object database terminates.
bool termLibrary();

} // namespace sg
