/*
 * Checks that the framework's components can be created from scene text by their registered names
 * and work together. One test loads five of them on a single object and runs one frame, then reads
 * the effects from the store, the clock and the state manager. The last one checks that an unknown
 * field stops the load with an error that helps to find it.
 */
#include "Engine/ComponentRegistry.h"
#include "Engine/LoadError.h"
#include "Engine/SceneLoader.h"
#include "GameCoreTestSupport.h"
#include "Varo/Core/BaseGameManager.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Tools/FSM/FSMBehaviour.h"
#include "Varo/Tools/Pool/Pool.h"

#include <gtest/gtest.h>

using namespace Engine;
using GameCoreTest::SceneFixture;

namespace {

class SceneFileTest : public SceneFixture {
protected:
    SceneFileTest() { Varo::Core::RegisterGameCoreComponents(); }
};

TEST_F(SceneFileTest, EveryComponentIsKnownByItsName) {
    for (const char* name :
         {"SaveManager", "StateManager", "BaseGameManager", "Pool", "Poolable", "FSMBehaviour"})
        EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;
}

TEST_F(SceneFileTest, ManagersFromASceneFileRunTheirFirstFrame) {
    // Leaves the store as an older version would have: "1.0" differs from the "2.0" in the scene,
    // so the first frame must wipe it, level included.
    store->SetString("v", "1.0");
    store->SetInt("Level", 4);
    SceneLoader(scene, resources.root() / "templates")
        .LoadSceneText(R"({ "children": [
      { "name": "World", "children": [
        { "name": "Managers", "components": [
          { "type": "SaveManager", "m_saveVersion": "2.0" },
          { "type": "StateManager", "m_persistAcrossScene": true },
          { "type": "BaseGameManager", "m_targetFramerate": 45 },
          { "type": "Pool", "m_pooledItems": [] },
          { "type": "FSMBehaviour" } ] } ] } ] })",
                       "managers.json");
    auto* states = Varo::Core::StateManager::Instance();
    ASSERT_NE(states, nullptr);
    // Checked before any frame: the whole "Managers" object leaves "World" during loading, because
    // m_persistAcrossScene is set on one of its components.
    EXPECT_EQ(states->gameObject().parent(), nullptr) << "persistent: moved to the root";
    Frame();
    EXPECT_EQ(store->GetString("v"), "2.0") << "another save version wiped the store";
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(Time::targetFrameRate(), 45);
    EXPECT_EQ(states->CurrentState(), "menu");
    EXPECT_NE(Varo::Tools::Pool::Pool::Instance(), nullptr);
}

TEST_F(SceneFileTest, MisspeltFieldIsAnErrorNamingTheFile) {
    SceneLoader loader(scene, resources.root() / "templates");
    try {
        loader.LoadSceneText(R"({ "children": [ { "components": [
            { "type": "SaveManager", "m_saveVersoin": "2.0" } ] } ] })",
                             "bad.json");
        // Reached only when loading did not throw. The catch block then checks that the message
        // names both the file and the misspelt field.
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("m_saveVersoin"), std::string::npos) << e.what();
    }
}

}  // namespace
