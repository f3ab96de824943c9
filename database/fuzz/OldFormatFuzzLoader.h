#pragma once
/// \file
/// db::fuzz::OldFormatFuzzLoader: an old-format loader as an application
/// derives one. Its hooks write what old-format elements hold into the
/// scene it loads into, with every old-format reader:
/// - "Weight" (int), "Label" (CDATA string), "Note" (string into Label),
///   "Ratio" (float), "Precise" (double), "Enabled" (bool), "Offset"
///   (Vector3), "Frame" (Matrix34), "Turn" (quaternion), "Values",
///   "Names" (unique when its "unique" is "1"), "Ratios", "Precises" and
///   "Flags" (lists) set the scene member of the same name;
/// - "item" adds an item named by its "name" to the scene's Children and
///   enters it under its "guid";
/// - "focus" points the scene's Focus at the item of its "guid".

#include "database/formats/VEKdb1BackwardsCompatibleLoader.h"

namespace db::fuzz {

class FuzzTypes;

class OldFormatFuzzLoader : public VEKdb1BackwardsCompatibleLoader {
public:
    OldFormatFuzzLoader(InputStream& stream, FuzzTypes& types);

protected:
    void handleElementExitVEKdb1(XMLElement& element) override;

private:
    /// Sets the scene member the element names; false when it names none.
    bool setValueFrom(Node& scene, XMLElement& element);

    FuzzTypes& m_types;
};

} // namespace db::fuzz
