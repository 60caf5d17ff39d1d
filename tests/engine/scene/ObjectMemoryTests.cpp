// The object memory: a subtree copied at once lies side by side, blocks given back are reused
// by size, and large or over-aligned objects still work (through the global allocator).

#include "Engine/ObjectMemory.h"
#include "Engine/Scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Engine;

namespace {

struct Small : Component {
    int value = 7;
};
struct Large : Component {
    unsigned char bytes[ObjectMemory::kLargest + 64] = {};
};
struct alignas(64) Aligned : Component {
    float lanes[16] = {};
};

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(ObjectMemory, ObjectsMadeTogetherLieTogetherAndFreedBlocksAreReused) {
    if (!ObjectMemory::kPooled) GTEST_SKIP() << "sanitizer build: the global allocator";
    Scene scene;
    GameObject* root = scene.CreateGameObject("Root");
    for (int i = 0; i < 8; ++i)
        scene.CreateGameObject("Part", root)->AddComponent<Small>();
    // A copy makes its objects and components one after the other: within a few chunks' worth
    // of blocks, not scattered over the heap.
    GameObject* copy = scene.Instantiate(*root);
    std::vector<Small*> parts = copy->GetComponentsInChildren<Small>();
    ASSERT_EQ(parts.size(), 8u);
    const std::uintptr_t first = Address(copy);
    for (const Small* part : parts) {
        EXPECT_GT(Address(part), first);
        EXPECT_LT(Address(part) - first, 8u * 1024u);
        EXPECT_EQ(part->value, 7);
    }
    EXPECT_EQ(Address(parts[0]) % 16, 0u);

    // A block given back is the next one of its size handed out.
    Small* gone = parts.back();
    const std::uintptr_t freed = Address(gone);
    scene.DestroyImmediate(gone);
    EXPECT_EQ(Address(root->AddComponent<Small>()), freed);
}

TEST(ObjectMemory, LargeAndOverAlignedObjectsWork) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("A");
    auto* large = go->AddComponent<Large>();
    large->bytes[ObjectMemory::kLargest] = 1;
    auto* aligned = go->AddComponent<Aligned>();
    EXPECT_EQ(Address(aligned) % 64, 0u);
    aligned->lanes[15] = 2.f;
    scene.DestroyImmediate(large);
    scene.DestroyImmediate(aligned);
    EXPECT_EQ(go->components().size(), 0u);
    if (ObjectMemory::kPooled) {
        EXPECT_GE(ObjectMemory::ChunkCount(), 1u);
    }
}

}  // namespace
