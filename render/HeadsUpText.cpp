#include "render/HeadsUpText.h"

#include "database/attributes/FloatAttribute.h"
#include "scenegraph/nodetypes/CameraNode.h"
#include "scenegraph/nodetypes/SceneSettingsNode.h"
#include "scenegraph/scene/Scene.h"

#include <cmath>
#include <cwchar>
#include <iterator>

namespace sg {

bool currentSceneFrame(const Scene& scene, float& frame)
{
    // The settings node sits at the top level: no need to walk the whole
    // scene for it.
    const db::TypedNodeContainer<Node>& roots = scene.getRootNodes();
    for (unsigned i = 0; i < roots.size(); ++i)
        if (auto* settings = dynamic_cast<SceneSettingsNode*>(roots.getNode(i))) {
            frame = settings->option<SceneSettingsAttributes::Time>()->getValue() *
                    settings->option<SceneSettingsAttributes::FrameRate>()->getValue();
            return true;
        }
    return false;
}

std::wstring headsUpText(const CameraNode& camera, const Scene& scene)
{
    std::wstring text = camera.getName();
    float frame = 0.0f;
    if (!currentSceneFrame(scene, frame))
        return text;
    // Two decimals, dropped for a whole frame; never "-0".
    float shown = std::round(frame * 100.0f) / 100.0f;
    if (shown == 0.0f)
        shown = 0.0f;
    wchar_t number[64]; // room for the widest float
    std::swprintf(number, std::size(number), shown == std::trunc(shown) ? L"%.0f" : L"%.2f", double(shown));
    return text + L"  frame " + number;
}

} // namespace sg
