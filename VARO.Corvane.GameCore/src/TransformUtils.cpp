#include "Varo/Tools/TransformUtils.h"

#include "Engine/GameObject.h"
#include "Engine/Scene.h"
#include "Engine/Transform.h"

void TransformUtils::Clear(Engine::Transform& trsf) {
    Engine::GameObject& go = trsf.gameObject();
    // Deferred destruction leaves the children list as it is while we walk it.
    for (const auto& child : go.children())
        go.scene().Destroy(child.get());
}

void TransformUtils::Reset(Engine::Transform& trsf) {
    trsf.SetLocal(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f));
}

void TransformUtils::SetLayerRecursively(Engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (const auto& child : go.children())
        SetLayerRecursively(*child, layer);
}
