#include "render/ManipulatorLabels.h"

#include "render/Controller.h"
#include "render/GLMatrix.h"
#include "render/GLViewport.h"
#include "render/TextPainter.h"

#include <cmath>
#include <cwchar>
#include <initializer_list>
#include <iterator>
#include <numbers>

namespace sg {

namespace {

/// The label's top-left corner is this many pixels right of and below the
/// manipulator's origin, clear of the arrows along the screen's axes.
constexpr int kLabelOffsetPixels = 8;
constexpr float kLabelColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

/// The values with two decimals, apart by ", "; a value that rounds to
/// zero shows as "0.00", never "-0.00".
std::wstring labelNumbers(std::initializer_list<float> values)
{
    std::wstring text;
    for (const float value : values) {
        float shown = std::round(value * 100.0f) / 100.0f;
        if (shown == 0.0f)
            shown = 0.0f;
        wchar_t number[64]; // room for the widest float
        std::swprintf(number, std::size(number), L"%.2f", double(shown));
        text += (text.empty() ? L"" : L", ") + std::wstring(number);
    }
    return text;
}

} // namespace

std::wstring manipulatorLabel(const Controller& controller)
{
    if (!controller.isVisible())
        return {};
    const KQP::Matrix34& frame = controller.getCurrentTransform();
    const KQP::Vector3& scale = controller.getRelativeScale();
    switch (controller.getActiveToolIndex()) {
    case Controller::MoveTool:
        return labelNumbers({frame.rows[3].x, frame.rows[3].y, frame.rows[3].z});
    case Controller::RotateTool: {
        KQP::Matrix34 rotation = frame;
        rotation.orthonormalise(); // a scaled frame turns the same way
        const KQP::Vector3 angles = rotation.toEulerXYZ() * (180.0f / std::numbers::pi_v<float>);
        return labelNumbers({angles.x, angles.y, angles.z});
    }
    case Controller::ScaleTool:
        return labelNumbers({scale.x, scale.y, scale.z});
    case Controller::TimingTool:
        return labelNumbers({scale.y});
    default:
        return {};
    }
}

bool drawManipulatorLabel(const Controller& controller, const GLViewport& viewport, const GLMatrix& viewProjection,
                          const TextPainter& painter)
{
    const std::wstring label = manipulatorLabel(controller);
    if (label.empty())
        return false;
    // The origin's pixel; nothing when it is clipped away (behind the eye,
    // beyond a clip distance or off screen), as the manipulator is.
    const KQP::Vector3 origin = controller.getCurrentTransform().rows[3];
    const GLMatrix& m = viewProjection;
    float clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = m.at(row, 0) * origin.x + m.at(row, 1) * origin.y + m.at(row, 2) * origin.z + m.at(row, 3);
    if (!(clip[3] > 0.0f) || std::fabs(clip[0]) > clip[3] || std::fabs(clip[1]) > clip[3] ||
        std::fabs(clip[2]) > clip[3])
        return false;
    const int width = int(viewport.getWidth()), height = int(viewport.getHeight());
    const float pixelX = (clip[0] / clip[3] + 1.0f) * 0.5f * float(width);
    const float pixelY = (1.0f - clip[1] / clip[3]) * 0.5f * float(height);
    return painter.draw(label, int(std::lround(pixelX)) + kLabelOffsetPixels,
                        int(std::lround(pixelY)) + kLabelOffsetPixels, kLabelColour, width, height);
}

} // namespace sg
