#pragma once
/// \file
/// sg::RenderPassID: the numbers of the passes the renderer draws a frame
/// in, which the scene reads back (`sg::Renderer::getCurrentPass`) while it
/// answers colour and visibility requests. The scene sorts them into groups:
/// plain passes draw objects that are neither selected nor below a selected
/// object, secondary passes the transforms below selected objects, primary
/// passes the selected objects, and the sub-object pass their sub-objects.

namespace sg {

enum RenderPassID : int {
    NoRenderPass = 0, ///< between frames
    PlainPass = 2,
    BelowSelectedPass = 3,
    SelectedPass = 4,
    PlainOverlayPass = 14,
    BelowSelectedOverlayPass = 16,
    SelectedOverlayPass = 17,
    SubObjectPass = 18,
};

} // namespace sg
