/*
 * Checks how CanvasGroup settings combine along a chain of parents. Alphas multiply, while a false
 * flag on a group carries down to the objects below. A group that ignores its parents starts
 * afresh, and a disabled one is skipped. The last test covers how odd alpha values read back.
 */
#include "Engine/CanvasGroup.h"

#include "UIFixture.h"

#include <cmath>

using namespace Engine;

namespace {

class CanvasGroupTest : public EngineTest::UIFixture {
protected:
    // Adds a new component on each call, so calling it twice on one object stacks two groups.
    CanvasGroup* Group(GameObject* go, float alpha, bool interactable = true, bool blocks = true) {
        auto* g = go->AddComponent<CanvasGroup>();
        g->SetAlpha(alpha);
        g->SetInteractable(interactable);
        g->SetBlocksRaycasts(blocks);
        return g;
    }
};

TEST_F(CanvasGroupTest, StateIsInheritedDownTheTree) {
    GameObject* canvas = MakeCanvas();
    Group(canvas, 0.5f);
    GameObject* panel = scene.CreateGameObject("Panel", canvas);
    // Alpha becomes 0.5 * 0.5 = 0.25, and Leaf, with no group of its own, gets the same alpha and
    // false flag.
    Group(panel, 0.5f, /*interactable=*/false);
    GameObject* leaf = scene.CreateGameObject("Leaf", panel);
    GameObject* side = scene.CreateGameObject("Side", canvas);
    Group(side, 1.f, true, /*blocks=*/false);
    GameObject* fresh = scene.CreateGameObject("Fresh", side);
    // Drops both the canvas's 0.5 and Side's false blocking flag, so Fresh and its leaf read 0.8
    // and true.
    Group(fresh, 0.8f)->SetIgnoreParentGroups(true);
    GameObject* freshLeaf = scene.CreateGameObject("FreshLeaf", fresh);
    GameObject* muted = scene.CreateGameObject("Muted", canvas);
    Group(muted, 0.f, false, false)->SetEnabled(false);  // a disabled group counts for nothing
    GameObject* twice = scene.CreateGameObject("Twice", canvas);
    Group(twice, 0.5f);
    // Both groups on the object count along with the canvas: 0.5 * 0.5 * 0.5 = 0.125.
    Group(twice, 0.5f);

    struct Case {
        GameObject* object;
        float alpha;
        bool interactable, blocks;
    } cases[] = {
        {canvas, 0.5f, true, true}, {panel, 0.25f, false, true}, {leaf, 0.25f, false, true},
        {side, 0.5f, true, false},  {fresh, 0.8f, true, true},   {freshLeaf, 0.8f, true, true},
        {muted, 0.5f, true, true},  {twice, 0.125f, true, true},
    };
    for (const auto& c : cases) {
        const std::string& name = c.object->name();
        EXPECT_FLOAT_EQ(EffectiveAlpha(*c.object), c.alpha) << name;
        EXPECT_EQ(EffectiveInteractable(*c.object), c.interactable) << name;
        EXPECT_EQ(EffectiveBlocksRaycasts(*c.object), c.blocks) << name;
    }
}

TEST_F(CanvasGroupTest, AlphaReadsClamped) {
    auto* g = MakeCanvas()->AddComponent<CanvasGroup>();
    struct Case {
        // NaN fails ordinary comparisons, so it needs its own case beside the values out of range.
        float stored, read;
    } cases[] = {{0.3f, 0.3f}, {1.5f, 1.f}, {-2.f, 0.f}, {std::nanf(""), 0.f}};
    for (const auto& c : cases) {
        g->SetAlpha(c.stored);
        EXPECT_FLOAT_EQ(g->alpha(), c.read) << c.stored;
    }
}

}  // namespace
