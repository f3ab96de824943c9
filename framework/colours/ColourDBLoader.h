#pragma once
/// \file
/// VEK::ColourDBLoader: reads a colour-scheme file into the colour
/// database. Files in the database's current XML form load as any database
/// file (namespace "ColourDB" checked by the object database); files of the
/// older element-based form are built element by element here:
/// "colourscheme" and "displayitem" elements append a scheme or an item,
/// filled from their "name", "group", "defaultcolour" and "colours"
/// children when the element closes; "colourschemes" gives the active
/// scheme and, when present, the gamma; "customcolours" the custom colours.
/// Old values are stored as read (they are encoded already).

#include "database/formats/VEKdb1BackwardsCompatibleLoader.h"

namespace ColourManagerData {
class ColourDB;
} // namespace ColourManagerData

namespace VEK {

class ColourDBLoader : public db::VEKdb1BackwardsCompatibleLoader {
public:
    ColourDBLoader(db::InputStream& stream, int options, db::ReferenceResolver* resolver,
                   ColourManagerData::ColourDB& target);

protected:
    void handleElementEnterVEKdb1(db::XMLElement& element) override;
    void handleElementExitVEKdb1(db::XMLElement& element) override;

private:
    void readDisplayItem(db::XMLElement& element);
    void readColourSchemes(db::XMLElement& element);
    void readCustomColours(db::XMLElement& element);

    ColourManagerData::ColourDB& m_target;
};

} // namespace VEK
