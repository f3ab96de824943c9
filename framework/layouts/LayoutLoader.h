#pragma once
/// \file
/// VEK::LayoutLoader: reads a layout file into an existing layout database.
/// Files in the database's XML form load as any database file (namespace
/// "Layout"). Files of the older element form are built here: "pane"
/// (attribute "name") adds a Pane, "window" (attribute "name") inside a pane
/// adds its Window, and the texts of "auiperspectivestring", "locked" (true
/// only for exactly "true") and "activewindow" (inside a pane) set the
/// members. Elements of the older form elsewhere are ignored.

#include "database/formats/VEKdb1BackwardsCompatibleLoader.h"

namespace LayoutData {
class LayoutDB;
}

namespace VEK {

class LayoutLoader : public db::VEKdb1BackwardsCompatibleLoader {
public:
    /// A loader over `stream` whose older-form elements build `target`.
    LayoutLoader(db::InputStream& stream, LayoutData::LayoutDB& target);

protected:
    void handleElementEnterVEKdb1(db::XMLElement& element) override;
    void handleElementExitVEKdb1(db::XMLElement& element) override;

private:
    LayoutData::LayoutDB& m_target;
};

} // namespace VEK
