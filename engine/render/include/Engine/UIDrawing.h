#pragma once
// Draws the scene's UI through the renderer: the canvases' images and labels, world-space
// canvases at their place in the world (see UIDrawList.h for the order and the rules).
//
// Call once a frame after the scene's frame and before Renderer::Render, with Engine::Screen
// set to the drawable size (Screen::SetResolution), so that canvases scale to what is drawn.

namespace Engine {

class Renderer;
class Scene;

// Lays out the scene's UI and adds it to renderer.screen() for the next frame.
void DrawUI(Scene& scene, Renderer& renderer);

}  // namespace Engine
