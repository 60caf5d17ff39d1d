#pragma once
// Scene-hierarchy helpers.

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

struct TransformUtils {
    // Asks for the destruction of every child of trsf; they go at the end of the frame.
    static void Clear(Engine::Transform& trsf);
    // Local position (0, 0, 0), identity rotation, scale (1, 1, 1).
    static void Reset(Engine::Transform& trsf);
    // Sets the layer of go and of all its descendants, depth first.
    static void SetLayerRecursively(Engine::GameObject& go, int layer);
};
