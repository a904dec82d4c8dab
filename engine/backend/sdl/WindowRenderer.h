// WindowRenderer: which SDL renderer draws the desktop window. With a GPU the accelerated one;
// without one (no render node to open: a server, Xvfb, a container) OpenGL would be Mesa's
// llvmpipe, which costs about a tenth of a second to start and more CPU a frame than SDL's
// software renderer, so the window is drawn in software onto a plain window surface.
// VEGETABLE_WINDOW_RENDERER=opengl or software chooses for a run.
#pragma once

namespace eng {

enum class WindowRenderer { Accelerated, Software };

// `setting` is VEGETABLE_WINDOW_RENDERER (null when unset); `hasGpu` whether a GPU render
// node can be opened. An unknown setting logs a line and falls back to the rule.
WindowRenderer chooseWindowRenderer(const char* setting, bool hasGpu);

// Whether this machine has a GPU render node (/dev/dri/renderD*) this process may open.
bool hasGpuRenderNode();

}  // namespace eng
