/*
 * Sets the default options of the trajectory command and, when it runs, lets the shared trajectory
 * generator work from those options, then copies the generator's results to the command.
 */
#include "core/commands/XGenerateTrajectory.h"

#include "core/animation/XTrajectories.h"
#include "core/animation/XTrajectory.h"

namespace KQX {

void XGenerateTrajectory::onInitialize()
{
    XCommand::onInitialize();
    ParentFrame().SetEnumeration(XTrajectories::WorldFrame);
    SamplingFactor().SetFloat(1.0f);
    Visible().SetBoolean(true);
    const XColour& colour = XTrajectory::DefaultColour;
    const float members[] = {colour.Red, colour.Green, colour.Blue, colour.Alpha};
    // Child attributes 0 to 3 take red, green, blue and alpha, so the array must keep that order.
    for (int member = 0; member < 4; ++member)
        Colour().Attribute(member).SetFloat(members[member]);
}

void XGenerateTrajectory::onRun()
{
    KQutils::Vector<XObject> made;
    XTrajectories& generator = XTrajectories::Instance();
    generator.Generate(*this, made);
    KQutils::Vector<XObject> results;
    generator.Results(results);
    for (const XObject& trajectory : results)
        addResult(trajectory);
}

} // namespace KQX
