// Component lookups by type: a base finds its derived types, an interface beside Component
// finds its implementations (with the pointer adjusted), and the answers stay right however
// the questions are ordered (they are learnt once per pair of types).

#include "Engine/Scene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct Shape : Component {};
struct Circle : Shape {};
struct Dot : Circle {};
struct Other : Component {};

struct Clickable {
    virtual ~Clickable() = default;
    int clicks = 0;
};
struct ButtonLike : Component, Clickable {};

TEST(ComponentLookup, BasesFindDerivedTypesAndNothingElse) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("A");
    auto* other = go->AddComponent<Other>();
    auto* circle = go->AddComponent<Circle>();
    auto* shape = go->AddComponent<Shape>();
    auto* dot = go->AddComponent<Dot>();

    // A derived type asked first on a base object, then the other way round.
    EXPECT_EQ(ComponentCast<Dot>(shape), nullptr);
    EXPECT_EQ(go->GetComponent<Dot>(), dot);
    EXPECT_EQ(go->GetComponent<Circle>(), circle);
    EXPECT_EQ(go->GetComponent<Shape>(), circle);  // the first that is a Shape
    EXPECT_EQ(go->GetComponent<Other>(), other);
    EXPECT_EQ(go->GetComponent<Component>(), other);
    EXPECT_EQ(ComponentCast<Circle>(static_cast<Component*>(dot)), dot);
    EXPECT_EQ(ComponentCast<Other>(static_cast<Component*>(dot)), nullptr);

    std::vector<Shape*> shapes;
    go->GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{circle, shape, dot}));
    std::vector<const Circle*> circles;
    go->GetComponents(circles);
    EXPECT_EQ(circles, (std::vector<const Circle*>{circle, dot}));
}

TEST(ComponentLookup, InterfacesBesideComponentGetTheRightPointer) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("A");
    go->AddComponent<Other>();
    auto* button = go->AddComponent<ButtonLike>();
    Clickable* clickable = go->GetComponent<Clickable>();
    ASSERT_EQ(clickable, static_cast<Clickable*>(button));
    clickable->clicks = 3;
    EXPECT_EQ(button->clicks, 3);
    EXPECT_EQ(scene.CreateGameObject("B")->GetComponent<Clickable>(), nullptr);
}

TEST(ComponentLookup, CopiesAndHierarchiesAreSearchedByBaseToo) {
    Scene scene;
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* child = scene.CreateGameObject("Child");
    child->SetParent(root);
    auto* dot = child->AddComponent<Dot>();
    EXPECT_EQ(root->GetComponentInChildren<Shape>(), dot);
    EXPECT_EQ(child->GetComponentInParent<Dot>(), dot);
    EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);

    GameObject* copy = scene.Instantiate(*root);
    Shape* copied = copy->GetComponentInChildren<Circle>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, dot);
    EXPECT_EQ(copied->gameObject().parent(), copy);
}

TEST(ComponentLookup, AComponentAttachedUnderAnotherClasssTypeIsStillFoundRightly) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("A");
    // A Dot attached under Shape's type must not teach Shape's type that it is a Dot.
    go->AttachComponent(std::make_unique<Dot>(), ComponentTypeOf<Shape>());
    auto* shape = scene.CreateGameObject("B")->AddComponent<Shape>();
    EXPECT_NE(go->GetComponent<Dot>(), nullptr);
    EXPECT_EQ(shape->gameObject().GetComponent<Dot>(), nullptr);
    EXPECT_EQ(shape->gameObject().GetComponent<Shape>(), shape);
}

TEST(ComponentLookup, RemovedComponentsLeaveTheRestFoundRightly) {
    // Lookups read a list of types kept beside the components: removing one, from the middle
    // or at once or at the frame's end, keeps the two in step.
    Scene scene;
    GameObject* go = scene.CreateGameObject("A");
    auto* other = go->AddComponent<Other>();
    auto* circle = go->AddComponent<Circle>();
    auto* dot = go->AddComponent<Dot>();
    scene.DestroyImmediate(circle);
    EXPECT_EQ(go->GetComponent<Circle>(), dot);
    EXPECT_EQ(go->GetComponent<Other>(), other);
    scene.Destroy(other);
    scene.Frame(0.02f);
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    EXPECT_EQ(go->GetComponent<Component>(), dot);
    auto* shape = go->AddComponent<Shape>();
    std::vector<Shape*> shapes;
    go->GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{dot, shape}));
}

}  // namespace
