/*
 * Checks how AIManager turns a worker's level into speed, capacity and price, how it reads levels
 * from the save store, and how it finds a worker's data by id. The fixture puts a SaveManager and
 * an AIManager into a test scene. The tests then use the configuration as it stands or change it
 * in place, and question the manager directly without playing a frame.
 */
#include "GameCoreTestSupport.h"
#include "Varo/Core/SaveManager.h"
#include "demand/AIManager.h"
#include "demand/AIWorker.h"

#include <gtest/gtest.h>

namespace {

class WorkerLevelsTest : public GameCoreTest::SceneFixture {
protected:
    WorkerLevelsTest() {
        scene.CreateGameObject("Save")->AddComponent<Varo::Core::SaveManager>();
        ai = scene.CreateGameObject("AI")->AddComponent<AIManager>();
    }
    AIManager* ai = nullptr;
};

struct CurveRow {
    int level;
    float speed;       // to three decimals
    float agentSpeed;  // speed times 3, to three decimals
    int capacity;
    int price;  // of the next level
};

TEST_F(WorkerLevelsTest, DefaultCurvesGiveTheTable) {
    const CurveRow rows[] = {
        {0, 0.5f, 1.5f, 5, 50},     {1, 0.595f, 1.786f, 6, 50},    {2, 0.688f, 2.065f, 7, 50},
        {5, 0.943f, 2.828f, 9, 50}, {20, 1.557f, 4.672f, 16, 100}, {50, 1.812f, 5.435f, 18, 150},
    };
    for (const CurveRow& row : rows) {
        SCOPED_TRACE(row.level);
        const float speed = ai->GetSpeedFromLevel("apple", row.level);
        EXPECT_NEAR(speed, row.speed, 0.0005f);
        // Uses the unrounded speed: at level 1 the table has 1.786, while 3 times the rounded
        // 0.595 would be 1.785. The tolerance is half a unit of the third decimal.
        EXPECT_NEAR(speed * 3.f, row.agentSpeed, 0.0005f);
        EXPECT_EQ(ai->GetCapactityFromLevel("farmer", row.level), row.capacity);
        EXPECT_EQ(ai->GetPriceForLevel("farmer", row.level), row.price);
    }
}

// Level 1 tells the rounding rules apart: 25 / 50 is 0.5, which half-to-even rounding would turn
// into 0, while the 1.5 of level 3 goes to 2 either way.
TEST_F(WorkerLevelsTest, PriceRoundsHalvesUp) {
    WorkersData& config = ai->WorkersConfig();
    config.PriceCurveCoef = 25.f;
    config.PriceStart = 0;
    config.PriceRounding = 50;
    EXPECT_EQ(ai->GetPriceForLevel("x", 1), 50);   // 25 / 50 + 0.5 = 1 exactly
    EXPECT_EQ(ai->GetPriceForLevel("x", 3), 100);  // 75: 1.5 + 0.5 = 2
}

TEST_F(WorkerLevelsTest, NonPositiveRoundingStillGivesAPrice) {
    // Zero cannot serve as a divisor, so the price comes out unstepped: 56 is no multiple of 50.
    ai->WorkersConfig().PriceRounding = 0;
    EXPECT_EQ(ai->GetPriceForLevel("x", 3), 56);
}

TEST_F(WorkerLevelsTest, LevelsComeFromTheStoreAndMissingKeysAreCreated) {
    WorkerData farmer;
    farmer.WorkerId = "farmer";
    farmer.Worker = scene.CreateGameObject("Farmer")->AddComponent<AIWorker>();
    ai->WorkersConfig().Workers.push_back(farmer);
    EXPECT_EQ(ai->GetWorkerLevel("farmer"), 0);
    EXPECT_TRUE(store->HasKey("w_levelfarmer"));
    // A value written straight to the store counts at the next read, and a negative one reads as
    // level 0.
    Varo::Core::SaveManager::Instance()->SetInt("w_levelfarmer", 4);
    EXPECT_EQ(ai->GetWorkerLevel("farmer"), 4);
    Varo::Core::SaveManager::Instance()->SetInt("w_levelfarmer", -3);
    EXPECT_EQ(ai->GetWorkerLevel("farmer"), 0);
    EXPECT_FALSE(ai->IsWorkerAvailable("anything")) << "not in the configuration";
}

TEST_F(WorkerLevelsTest, DataById) {
    WorkerData a;
    a.WorkerId = "farmer";
    a.Resource = "apple";
    WorkerData b = a;
    b.Resource = "pear";
    ai->WorkersConfig().Workers = {a, b};
    ASSERT_NE(ai->GetDataFromId("farmer"), nullptr);
    EXPECT_EQ(ai->GetDataFromId("farmer")->Resource, "apple");  // the first of that id
    EXPECT_EQ(ai->GetDataFromId("Farmer"), nullptr);
}

}  // namespace
