/*
 * Reapplies the world rotation each LateUpdate, overriding any turn since.
 */
#include "characters/LockRotation.h"

#include "Engine/Transform.h"

void LockRotation::LateUpdate() {
    transform().SetRotation(Engine::EulerDegrees(Rotation));
}
