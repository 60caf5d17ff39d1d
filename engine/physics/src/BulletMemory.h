#pragma once
// Bullet's blocks from free lists of our own (see BulletMemory.cpp).

namespace Engine {

// Routes Bullet's allocations through the free lists; the first call installs them, later
// calls do nothing.
void UseBulletMemory();

}  // namespace Engine
