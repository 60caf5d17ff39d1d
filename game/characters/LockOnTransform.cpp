/*
 * Rewrites the world position from the target's current one each LateUpdate.
 */
#include "characters/LockOnTransform.h"

#include "Engine/GameObject.h"

void LockOnTransform::LateUpdate() {
    if (const Engine::GameObject* target = Target.Get())
        transform().SetPosition(target->transform().position() + Offset);
}
