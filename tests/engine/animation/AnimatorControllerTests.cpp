/*
 * Checks how controller JSON becomes a usable controller, first from text in memory and then from
 * asset files. The in-memory tests call the parser directly and look at either the exact error
 * text or the resolved indexes. The file tests go through the resources layer, where a controller
 * is cached by name until the cache is cleared, which the fixture does on each write.
 */
#include "AnimationFixture.h"

#include "Engine/AnimatorController.h"
#include "Engine/LoadError.h"
#include "Engine/Log.h"

#include <nlohmann/json.hpp>

using namespace Engine;
using namespace EngineTest;

namespace {

// Turns the outcome into a string, so a case that is wrongly accepted shows up as "no error"
// against the expected message. Only LoadError is caught: text that is not valid JSON throws the
// JSON library's own exception and fails the test instead of passing as a refusal.
std::string LoadErrorOf(const std::string& text) {
    try {
        AnimatorController::FromJson(nlohmann::json::parse(text), "Bad.json");
    } catch (const LoadError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

// Paths count from 0, so the second event of the first clip is /clips/0/events/1. In that case the
// event at 0.5 fits the clip of length 1 and passes, while the one at 1.5 is reported. The whole
// message is compared, so file name, path and wording all have to match.
TEST(AnimatorControllerTest, BadDataIsRefusedNamingTheFileAndThePath) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({ "clips": [ { "name": "A", "length": 0 } ] })",
         "Bad.json: /clips/0/length: must be above 0"},
        {R"({ "clips": [ { "name": "A", "length": 1, "events": [ { "time": 0.5 }, { "time": 1.5 } ] } ] })",
         "Bad.json: /clips/0/events/1/time: must lie within the clip (0 to its length)"},
        {R"({ "clips": [ { "name": "A", "lenght": 1 } ] })",
         "Bad.json: /clips/0/lenght: unknown field"},
        {R"({ "clips": [ { "name": "A", "length": "long" } ] })",
         "Bad.json: /clips/0/length: expected a number"},
        {R"({ "clips": [ { "name": "A" }, { "name": "A" } ] })",
         "Bad.json: /clips/1/name: the name \"A\" is used twice"},
        {R"({ "layers": [ { "name": "Base", "states": [ { "name": "Run", "clip": "Sprint" } ] } ] })",
         "Bad.json: /layers/0/states/0/clip: no clip named \"Sprint\""},
        {R"({ "layers": [ { "name": "Base", "defaultState": "Idle", "states": [ { "name": "Run" } ] } ] })",
         "Bad.json: /layers/0/defaultState: no state named \"Idle\" in this layer"},
        {R"({ "layers": [ { "name": "Base", "states": [ { "name": "Run", "speedParameter": "Pace" } ] } ] })",
         "Bad.json: /layers/0/states/0/speedParameter: no float parameter named \"Pace\""},
        {R"({ "layers": [ { "name": "Base", "weight": 2 } ] })",
         "Bad.json: /layers/0/weight: must lie between 0 and 1"},
        {R"({ "layers": [ { "name": "" } ] })", "Bad.json: /layers/0/name: a name is needed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadErrorOf(c.json), c.error) << c.json;
}

// States refer to clips and parameters by name in the file but by index once loaded. The events
// are listed as 1.5 then 0.5 and must come out in time order, so events[0] is "early".
TEST(AnimatorControllerTest, ResolvesNamesAndSortsEvents) {
    auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "floatParameters": [ { "name": "Pace" } ],
        "clips": [ { "name": "A", "length": 2, "events": [ { "time": 1.5, "string": "late" },
                                                          { "time": 0.5, "string": "early" } ] } ],
        "layers": [ { "name": "Base", "states": [ { "name": "Empty" },
                                                  { "name": "Run", "clip": "A", "speedParameter": "Pace" } ] } ] })"),
                                          "Good.json");
    ASSERT_EQ(c->layers.size(), 1u);
    EXPECT_EQ(c->layers[0].defaultStateIndex, 0);  // no default named: the first state
    EXPECT_EQ(c->layers[0].states[1].clipIndex, 0);
    EXPECT_EQ(c->layers[0].states[1].speedParameterIndex, 0);
    EXPECT_EQ(c->clips[0].events[0].stringParameter, "early");
    EXPECT_EQ(c->FindState(0, "Run"), 1);
    // There is only layer 0 here: a layer index out of range answers -1, the same as an unknown
    // name.
    EXPECT_EQ(c->FindState(1, "Run"), -1);
}

// Gives these tests the temporary folder under a suite name of their own, which is also part of
// the folder's name.
class ControllerAssetTest : public AssetsFolder {};

TEST_F(ControllerAssetTest, AMalformedAssetIsAnErrorWithItsFullPath) {
    Write("Broken", R"({ "clips": [ { "name": "A", "length": -1 } ] })");
    Scene scene;
    // The capture has to exist before SetController, which is the call that logs the error.
    ScopedLogCapture log;
    auto* animator = scene.CreateGameObject("Hero")->AddComponent<Animator>();
    EXPECT_FALSE(animator->SetController("Broken"));
    const std::string path = (root / "Resources" / "Animations" / "Broken.json").string();
    EXPECT_TRUE(log->Contains(LogLevel::Error, path + ": /clips/0/length: must be above 0"));
    // A refused controller leaves the animator with no layers rather than a half-built set.
    EXPECT_EQ(animator->layerCount(), 0);
    // A name without a file gives null and does not throw, so callers have to test the result.
    EXPECT_EQ(AnimatorController::Load("Missing"), nullptr);
}

TEST_F(ControllerAssetTest, AControllerIsBuiltOncePerNameUntilTheResourcesAreReloaded) {
    Write("Walker", R"({ "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ] } ] })");
    const auto first = AnimatorController::Load("Walker");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AnimatorController::Load("Walker"), first);  // shared, read-only
    // Write clears the resources' cache: the changed file is built again.
    Write("Walker", R"({ "layers": [ { "name": "Base", "states": [ { "name": "Run" } ] } ] })");
    const auto second = AnimatorController::Load("Walker");
    ASSERT_NE(second, nullptr);
    // The first controller is still held here, so the new one cannot reuse its address and the
    // pointers really tell two objects apart.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->FindState(0, "Run"), 0);
    EXPECT_EQ(first->FindState(0, "Idle"), 0);  // an animator still holding the old one keeps it
}
