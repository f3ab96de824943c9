/*
 * Converts the stored times between seconds and frames, derives the simulation step and writes the
 * default settings. The frame getters and setters use the frame rate stored at the moment of the
 * call, so changing the rate later changes the frames read while the stored seconds stay the same.
 * Initialisation names the object and then runs WriteDefaults, which can also be called by itself.
 * The deletion and renaming rules compare the handle with its scene's own settings object.
 */
#include "core/objects/XSceneSettings.h"

#include "core/application/XScene.h"
#include "core/objects/XNodeValues.h"
#include "database/attributes/BoolAttribute.h"
#include "database/attributes/EnumAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/StringAttribute.h"

#include <algorithm>

namespace KQX {

namespace {

using Index = sg::SceneSettingsAttributes;

float floatAt(const XObject& object, unsigned index) { return readNodeValue<db::FloatAttribute>(object, index); }

/// The time at `index` in frames.
float framesAt(const XObject& object, unsigned index) { return floatAt(object, index) * floatAt(object, Index::FrameRate); }

} // namespace

const std::wstring XSceneSettings::DefaultName = L"SceneSettings";

// Frames.

float XSceneSettings::Frame() const { return framesAt(*this, Index::Time); }
float XSceneSettings::StartFrame() const { return framesAt(*this, Index::StartTime); }
// With the default values, 3 seconds at a rate of 24 read as frame 72.
float XSceneSettings::EndFrame() const { return framesAt(*this, Index::EndTime); }
float XSceneSettings::PlaybackStartFrame() const { return framesAt(*this, Index::PlaybackStartTime); }
float XSceneSettings::PlaybackEndFrame() const { return framesAt(*this, Index::PlaybackEndTime); }

XSceneSettings& XSceneSettings::setTimeFromFrame(unsigned index, float frame)
{
    const float rate = floatAt(*this, Index::FrameRate);
    // A rate of 0 would divide by zero. At a rate of 24, frame 36 is stored as 1.5 seconds.
    if (rate != 0.0f)
        writeNodeValue<db::FloatAttribute>(*this, index, frame / rate);
    return *this;
}

XSceneSettings& XSceneSettings::SetFrame(float frame)
{
    // The lower bound is applied first and the upper bound last. In a range of 0 to 72, frame 100
    // becomes 72; with start 50 and end 20, the result is never above 20. std::clamp would be
    // undefined for such an inverted range.
    return setTimeFromFrame(Index::Time, std::min(EndFrame(), std::max(StartFrame(), frame)));
}

// Time stays where it is, so the current frame can lie outside the new range until SetFrame is
// next called.
XSceneSettings& XSceneSettings::SetStartFrame(float frame) { return setTimeFromFrame(Index::StartTime, frame); }
XSceneSettings& XSceneSettings::SetEndFrame(float frame) { return setTimeFromFrame(Index::EndTime, frame); }

XSceneSettings& XSceneSettings::SetPlaybackStartFrame(float frame)
{
    return setTimeFromFrame(Index::PlaybackStartTime, frame);
}

XSceneSettings& XSceneSettings::SetPlaybackEndFrame(float frame)
{
    return setTimeFromFrame(Index::PlaybackEndTime, frame);
}

float XSceneSettings::SimulationTimeStep() const
{
    const float rate = floatAt(*this, Index::SimulationRate);
    // A rate of 100 gives 0.01 seconds. The fallback equals the step at the default rate of 60,
    // and keeps a zero or negative rate from giving a division by zero or a negative step.
    return rate > 0.0f ? 1.0f / rate : 1.0f / 60.0f;
}

// What the class allows.

bool XSceneSettings::isSystemSettings() const { return Scene().SceneSettings() == *this; }

// Another settings object in the same scene is not blocked here; the inherited rule decides for
// it.
bool XSceneSettings::supportsDeletion() const { return XTypedObject::supportsDeletion() && !isSystemSettings(); }
bool XSceneSettings::supportsRenaming() const { return XTypedObject::supportsRenaming() && !isSystemSettings(); }

void XSceneSettings::onInitialize()
{
    XTypedObject::onInitialize();
    // The class names its own objects: no renaming rule applies.
    SetName(DefaultName, true);
    // Runs last, so these values replace any that the inherited initialisation wrote to the same
    // attributes.
    WriteDefaults();
}

XSceneSettings& XSceneSettings::WriteDefaults()
{
    const auto setFloat = [this](unsigned index, float value) { writeNodeValue<db::FloatAttribute>(*this, index, value); };
    // Units, scripting language and active tool are enum attributes although their defaults are
    // plain ints, so they go through this helper and not setInt.
    const auto setEnum = [this](unsigned index, int value) { writeNodeValue<db::EnumAttribute>(*this, index, value); };
    const auto setInt = [this](unsigned index, int value) { writeNodeValue<db::IntAttribute>(*this, index, value); };
    const auto setString = [this](unsigned index) { writeNodeValue<db::StringAttribute>(*this, index, std::wstring()); };

    // The times are written directly as seconds and so do not depend on the frame rate, which is
    // set further down. SetFrame would clamp to whatever range the object held before.
    setFloat(Index::Time, DefaultTime);
    setFloat(Index::StartTime, DefaultStartTime);
    setFloat(Index::EndTime, DefaultEndTime);
    setFloat(Index::PlaybackStartTime, DefaultStartPlaybackTime);
    setFloat(Index::PlaybackEndTime, DefaultEndPlaybackTime);
    setEnum(Index::LinearUnits, DefaultLinearUnits);
    setEnum(Index::MassUnits, DefaultMassUnits);
    setEnum(Index::AngularUnits, DefaultAngularUnits);
    setFloat(Index::FrameRate, DefaultFrameRate);
    setFloat(Index::SimulationRate, DefaultSimulationRate);
    setInt(Index::SolverAccuracy, DefaultSolverAccuracy);
    setInt(Index::SolverSubsteps, DefaultSolverSubsteps);
    writeNodeValue<db::BoolAttribute>(*this, Index::ContinuousCollisions, DefaultContinuousCollisions);
    setFloat(Index::GravityX, DefaultGravityX);
    setFloat(Index::GravityY, DefaultGravityY);
    setFloat(Index::GravityZ, DefaultGravityZ);
    // Scripts are overwritten too, so calling this on a settings object already in use discards
    // them.
    setString(Index::StartScript);
    setString(Index::UpdateScript);
    setString(Index::EndScript);
    setEnum(Index::ScriptingLanguage, DefaultScriptingLanguage);
    setEnum(Index::ActiveTool, DefaultActiveTool);
    return *this;
}

} // namespace KQX
