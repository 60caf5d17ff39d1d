/*
 * Checks the rules of SingletonMB with a small manager class: the first copy registers itself, a
 * later one is a duplicate and is removed with its whole object. Instance can also find a manager
 * that has not woken yet, but not an inactive one, and it gives null once the instance or its
 * scene is gone. Where a setting or a wake order matters, the tests build the object inactive and
 * switch it on last.
 */
#include "GameCoreTestSupport.h"
#include "Varo/Core/SingletonMB.h"

#include <gtest/gtest.h>

using namespace Engine;
using GameCoreTest::SceneFixture;

namespace {

// Counts its own callbacks, so a test can tell a running manager from a duplicate that never ran.
class Manager : public Varo::Core::SingletonMB<Manager> {
public:
    int starts = 0;
    int updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    // Has to be called while the object is still inactive: the move to the root happens on waking,
    // so the flag must be set by then.
    void SetPersist(bool persist) { m_persistAcrossScene = persist; }
};

// Asks for the manager from its own creation step, before the manager's has run.
class EarlyReader : public Component {
public:
    Manager* seen = nullptr;
    void Awake() override { seen = Manager::Instance(); }
};

class SingletonTest : public SceneFixture {};

TEST_F(SingletonTest, SecondCopyRemovesItsWholeObjectAndTheFirstStaysRegistered) {
    GameObject* first = scene.CreateGameObject("First");
    Manager* m1 = first->AddComponent<Manager>();
    GameObject* second = scene.CreateGameObject("Second");
    second->AddComponent<Manager>();
    // The frame below destroys the object, so a plain pointer could not be asked whether it still
    // exists.
    Handle<GameObject> secondHandle(second);

    EXPECT_EQ(Manager::Instance(), m1);
    EXPECT_FALSE(second->activeSelf()) << "the duplicate is switched off at once";
    Frame();
    EXPECT_FALSE(secondHandle) << "and its object is gone at the end of the frame";
    EXPECT_EQ(Manager::Instance(), m1);
    // The surviving manager started once in that frame; removing the duplicate neither stopped nor
    // restarted it.
    EXPECT_EQ(m1->starts, 1);
}

TEST_F(SingletonTest, DuplicateNeverStartsOrUpdates) {
    GameObject* first = scene.CreateGameObject("First");
    first->AddComponent<Manager>();
    GameObject* second = scene.CreateGameObject("Second");
    Manager* dup = second->AddComponent<Manager>();
    EXPECT_TRUE(dup->IsDuplicate());
    // Read before the frame destroys it.
    EXPECT_EQ(dup->starts, 0);
    EXPECT_EQ(dup->updates, 0);
}

// Components wake in the order they were added, so the reader is added first. The search must find
// the manager before it has registered, and its later Awake must not take that earlier find for
// another copy and remove itself.
TEST_F(SingletonTest, InstanceFoundBeforeTheManagersCreationStep) {
    GameObject* go = scene.CreateGameObject("Managers");
    go->SetActive(false);
    auto* reader = go->AddComponent<EarlyReader>();
    Manager* manager = go->AddComponent<Manager>();
    go->SetActive(true);  // the reader wakes first and asks for the manager
    EXPECT_EQ(reader->seen, manager);
    EXPECT_FALSE(manager->IsDuplicate()) << "found first, then registered by its own Awake";
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsNoneAndANewCopyTakesOver) {
    GameObject* first = scene.CreateGameObject("First");
    first->AddComponent<Manager>();
    scene.Destroy(first);
    // Destroy takes effect at the end of the frame, so the frame has to run before Instance is
    // expected to give null.
    Frame();
    EXPECT_EQ(Manager::Instance(), nullptr);

    GameObject* second = scene.CreateGameObject("Second");
    Manager* m2 = second->AddComponent<Manager>();
    EXPECT_FALSE(m2->IsDuplicate());
    EXPECT_EQ(Manager::Instance(), m2);
}

TEST_F(SingletonTest, InstanceOfAGoneSceneIsNotReturnedInTheNext) {
    {
        // Two scenes exist here at once, and Instance follows the current one. The inner scene
        // dies at the end of the block, taking its registered manager along.
        Scene other;
        Scene::SetCurrent(&other);
        Manager* m = other.CreateGameObject("M")->AddComponent<Manager>();
        EXPECT_EQ(Manager::Instance(), m);
    }
    Scene::SetCurrent(&scene);
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* here = scene.CreateGameObject("M")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), here);
}

TEST_F(SingletonTest, InactiveManagerIsNotFoundBySearch) {
    GameObject* go = scene.CreateGameObject("M");
    go->SetActive(false);
    go->AddComponent<Manager>();
    // The object never became active, so the manager did not register itself, and the search
    // passes over inactive objects.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, PersistentManagerBecomesARootKeepingItsWorldPlace) {
    GameObject* parent = scene.CreateGameObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* go = scene.CreateGameObject("M", parent);
    go->transform().SetLocalPosition({1, 2, 3});
    go->SetActive(false);
    go->AddComponent<Manager>()->SetPersist(true);
    go->SetActive(true);
    EXPECT_EQ(go->parent(), nullptr);
    // The parent's 10 plus the local 1 gives x = 11. Keeping the local values instead would have
    // left the new root at (1, 2, 3).
    EXPECT_EQ(go->transform().position(), glm::vec3(11, 2, 3));
}

TEST_F(SingletonTest, NonPersistentManagerStaysWhereItIs) {
    GameObject* parent = scene.CreateGameObject("Parent");
    GameObject* go = scene.CreateGameObject("M", parent);
    go->AddComponent<Manager>();
    EXPECT_EQ(go->parent(), parent);
}

}  // namespace
