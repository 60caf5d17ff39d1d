#pragma once
// What the pools hand out, beside the heap. The allocation counter (AllocationCounter.h) sees
// the C heap and operator new; a block that a pool of ours or of Bullet's gives out again from
// its free list is not an allocation there, though making and dropping objects costs it. The
// benchmarks that churn objects report these next to the heap's figure.

#include "Engine/ObjectMemory.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"
#include "Engine/Sequence.h"

#include <string>

namespace Bench {

struct PoolHandOuts {
    long long objects = 0;         // scene objects and components (Engine::ObjectMemory)
    long long sequenceFrames = 0;  // coroutine frames of sequences (Engine::FramePool)
    long long physics = 0;         // Bullet's contact manifolds and collision algorithms

    long long Total() const { return objects + sequenceFrames + physics; }
    PoolHandOuts operator-(const PoolHandOuts& o) const {
        return {objects - o.objects, sequenceFrames - o.sequenceFrames, physics - o.physics};
    }
};

// The hand-outs so far: the process's object memory and sequence frames, and the physics
// world of the scene (none when it has no physics).
inline PoolHandOuts ReadPoolHandOuts(Engine::Scene& scene) {
    PoolHandOuts counts;
    counts.objects = static_cast<long long>(Engine::ObjectMemory::HandOutCount());
    counts.sequenceFrames = static_cast<long long>(Engine::FramePool::HandOutCount());
    if (Engine::PhysicsSystem* physics = Engine::PhysicsSystem::Of(scene))
        counts.physics = static_cast<long long>(physics->world().PoolHandOutCount());
    return counts;
}

}  // namespace Bench
