#include "Engine/UIDrawing.h"

#include "Engine/Camera.h"
#include "Engine/Log.h"
#include "Engine/Renderer.h"
#include "Engine/Screen.h"
#include "Engine/UIDrawList.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Engine {

void DrawUI(Scene& scene, Renderer& renderer) {
    // Kept from frame to frame, so that a steady UI reuses its buffers.
    static UIDrawList list;
    static std::vector<std::string> warned;
    if (Screen::width() <= 0 || Screen::height() <= 0) return;
    Camera* camera = Camera::FindMain(scene);
    // The renderer sets the same size in Render; world canvases are placed before that.
    if (camera) camera->SetPixelSize({Screen::width(), Screen::height()});
    list.Build(scene, camera, renderer.screen());
    list.Submit(renderer.screen(), [&](const UISprite& sprite) {
        if (const auto id = renderer.FindTexture(sprite.texture)) return *id;
        if (std::find(warned.begin(), warned.end(), sprite.texture) == warned.end()) {
            warned.push_back(sprite.texture);
            Log::Warning("UI: no texture \"" + sprite.texture + "\"; the sprite is drawn plain");
        }
        return TextureId{};
    });
}

}  // namespace Engine
