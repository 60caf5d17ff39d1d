/*
 * Checks how ParticleManager turns an identifier into a playing copy of a particle template. The
 * fixture registers the component types and writes an identifier list and three template files
 * into a scratch assets folder; Load then reads a scene whose manager maps identifiers to those
 * templates. The tests call both forms of CreateParticle, one taking a world position and one
 * taking a parent with a local position, and look at the copy's parent, placement, stop action and
 * lifetime. The identifier list has to be in its final state before Load, since the manager looks
 * for it while the scene loads.
 */
#include "Engine/Log.h"
#include "Engine/ParticleSystem.h"
#include "Engine/ParticlesComponents.h"
#include "Engine/SceneLoader.h"
#include "GameCoreTestSupport.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/FX/Particles/ParticleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Engine;
using GameCoreTest::SceneFixture;
using Varo::FX::Particles::ParticleManager;

namespace {

// A one-shot burst over in half a second; the second smoke template differs by its burst.
std::string Burst(const std::string& name, int count, const std::string& transform = "{}") {
    // Both strings are pasted in unescaped, so transform must already be a JSON object and name
    // must need no escaping. With rateOverTime at 0 the burst is the only source of particles,
    // which lets a test compare particleCount with count directly.
    return R"({ "name": ")" + name + R"(", "transform": )" + transform +
           R"(, "components": [ { "type": "ParticleSystem", "duration": 0.25, "looping": false,
             "startLifetime": { "min": 0.25, "max": 0.25 }, "rateOverTime": 0,
             "bursts": [ { "time": 0, "count": )" +
           std::to_string(count) + " } ] } ] }";
}

// The manager sits on a moved and turned object, so that world and local placements differ.
constexpr const char* kScene = R"({ "children": [
  { "name": "FX", "transform": { "position": [100, 0, 0], "rotation": [0, 90, 0] },
    "components": [ { "type": "ParticleManager", "m_particlesList": [
      { "Id": "smoke_burst", "Template": "template:SmokeBurst" },
      { "Id": "smoke_burst", "Template": "template:OtherSmoke" },
      { "Id": "confetti_burst", "Template": "template:Confetti" },
      { "Id": "unlisted", "Template": "template:Confetti" } ] } ] },
  { "name": "Machine", "transform": { "position": [0, 0, 20], "rotation": [0, 45, 0],
                                      "scale": [2, 2, 2] } } ] })";

// Component types are registered before a scene is loaded, because the loader has to resolve the
// "type" names in kScene and in the templates.
class ParticleManagerTest : public SceneFixture {
protected:
    ParticleManagerTest() {
        RegisterParticlesComponents();
        Varo::FX::RegisterFXComponents();
        resources.Write("ParticleIds",
                        R"({"Ids": ["smoke_burst", "confetti_burst", "ai_spawn_smoke"]})");
        // This folder sits beside Resources, not inside it, and must be the same path that Load
        // hands to the SceneLoader.
        const auto templates = resources.root() / "templates";
        std::filesystem::create_directories(templates);
        // Each stream is a temporary, so it is flushed and closed at the end of its statement and
        // the files are complete before Load runs.
        std::ofstream(templates / "SmokeBurst.json") << Burst("SmokeBurst", 12);
        std::ofstream(templates / "OtherSmoke.json") << Burst("OtherSmoke", 3);
        // Confetti alone has a rotation and a scale of its own, so a copy that kept the template's
        // transform would show it.
        std::ofstream(templates / "Confetti.json")
            << Burst("Confetti", 40, R"({ "rotation": [30, 0, 0], "scale": [3, 3, 3] })");
    }

    ParticleManager* Load() {
        SceneLoader(scene, resources.root() / "templates").LoadSceneText(kScene, "fx.json");
        return ParticleManager::Instance();
    }
    // Compares within 0.0001 units because world positions pass through float rotations and
    // scales. On failure only the actual value is printed.
    static ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
        if (glm::distance(a, b) < 1e-4f) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << a.x << "," << a.y << "," << a.z;
    }
    // The dot product with the identity is just w, and abs accepts -q, which is the same rotation
    // as q. The tolerance allows about half a degree: cos(angle / 2) > 0.99999.
    static ::testing::AssertionResult IsIdentity(const glm::quat& q) {
        if (std::abs(glm::dot(q, glm::quat(1, 0, 0, 0))) > 1.f - 1e-5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << q.w << "," << q.x << "," << q.y << "," << q.z;
    }
};

TEST_F(ParticleManagerTest, CopyAtAWorldPositionDestroysItselfWhenItStops) {
    ParticleManager* particles = Load();
    ASSERT_NE(particles, nullptr);
    const glm::vec3 p{3, 1, -4};
    ParticleSystem* smoke = particles->CreateParticle("smoke_burst", p, true);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->gameObject().name(), "SmokeBurst(Clone)");
    EXPECT_EQ(smoke->gameObject().parent(), &particles->gameObject());
    // The manager is at x = 100 and turned by 90 degrees, so taking p as a local position would
    // put the copy near x = 100 instead of at x = 3.
    EXPECT_TRUE(Near(smoke->transform().position(), p));
    EXPECT_TRUE(IsIdentity(smoke->transform().rotation()));
    EXPECT_EQ(smoke->stopAction, ParticleStopAction::Destroy);
    EXPECT_TRUE(smoke->isPlaying()) << "plays by its own settings";

    // The raw smoke pointer dangles once the copy is destroyed; the handle then reads as null, so
    // the loop below asks only the handle.
    Handle<GameObject> copy(&smoke->gameObject());
    Frame();
    EXPECT_EQ(smoke->particleCount(), 12);
    // Sixty frames of 1/60 s make one second, twice the half second the burst needs. The loop ends
    // early when the copy goes, and the limit keeps a copy that never goes from hanging the test.
    for (int i = 0; i < 60 && copy.Get(); ++i)
        Frame();
    EXPECT_EQ(copy.Get(), nullptr) << "gone once the burst is over";
    EXPECT_NE(scene.FindTemplate("SmokeBurst"), nullptr) << "the template stays";
}

TEST_F(ParticleManagerTest, CopyWithoutSelfDestructionStays) {
    ParticleManager* particles = Load();
    ParticleSystem* smoke = particles->CreateParticle("smoke_burst", glm::vec3(0), false);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->stopAction, ParticleStopAction::None);
    Handle<ParticleSystem> copy(smoke);
    // The same second in which a self-destroying copy vanishes: this one has stopped playing but
    // must still exist.
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(ParticleManagerTest, CopyUnderAParentTakesTheLocalPlacementGiven) {
    ParticleManager* particles = Load();
    GameObject* machine = scene.Find("/Machine");
    ParticleSystem* confetti =
        particles->CreateParticle("confetti_burst", &machine->transform(), {0, 2, 0}, true);
    ASSERT_NE(confetti, nullptr);
    Transform& t = confetti->transform();
    EXPECT_EQ(confetti->gameObject().parent(), machine);
    EXPECT_TRUE(Near(t.localPosition(), {0, 2, 0}));
    EXPECT_TRUE(Near(t.localScale(), glm::vec3(1))) << "not the template's scale of 3";
    EXPECT_TRUE(IsIdentity(t.localRotation()));
    // Local (0, 2, 0) doubled is (0, 4, 0); the 45 degree turn about y leaves it alone, and the
    // machine's position adds 20 in z.
    EXPECT_TRUE(Near(t.position(), {0, 4, 20})) << "the machine's scale of 2 applies";
    EXPECT_EQ(confetti->stopAction, ParticleStopAction::Destroy);

    // A null parent is a valid argument. The local position is then the world position, with no
    // offset from the manager at x = 100.
    ParticleSystem* root = particles->CreateParticle("confetti_burst", nullptr, {5, 0, 0}, false);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject().parent(), nullptr) << "no parent: a root";
    EXPECT_TRUE(Near(root->transform().position(), {5, 0, 0}));
}

TEST_F(ParticleManagerTest, TheFirstEntryOfAnIdentifierIsUsed) {
    ParticleManager* particles = Load();
    ParticleSystem* smoke = particles->CreateParticle("smoke_burst", glm::vec3(0), true);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->gameObject().name(), "SmokeBurst(Clone)");
    // Both templates listed under "smoke_burst" have a single burst, so the count tells them
    // apart: 12 from SmokeBurst, 3 from OtherSmoke.
    ASSERT_EQ(smoke->bursts.size(), 1u);
    EXPECT_EQ(smoke->bursts[0].count, 12);
}

TEST_F(ParticleManagerTest, IdentifiersOutsideTheListAreRefusedWithAWarning) {
    ParticleManager* particles = Load();
    GameObject* machine = scene.Find("/Machine");
    // Capturing starts after Load, so lines logged while loading do not reach the counts below.
    ScopedLogCapture log;
    struct Case {
        const char* id;
        bool warned;
    } cases[] = {
        {"Smoke_burst", true},  // differs only in case
        {"unlisted", true},     // has a template, but is not in the list
        {"", true},
        {"ai_spawn_smoke", false},  // listed, but without a template: quietly none
    };
    for (const Case& c : cases) {
        log->Clear();
        EXPECT_EQ(particles->CreateParticle(c.id, glm::vec3(0), true), nullptr) << c.id;
        EXPECT_EQ(particles->CreateParticle(c.id, &machine->transform(), glm::vec3(0), true),
                  nullptr)
            << c.id;
        const std::string warning = std::string(c.id) + " is not registered in ParticleIds file";
        // Both calls above must warn, one for each form of CreateParticle, hence 2.
        EXPECT_EQ(log->Count(warning), c.warned ? 2 : 0) << c.id;
        if (c.warned) {
            EXPECT_TRUE(log->Contains(LogLevel::Warning, warning)) << c.id;
        } else {
            EXPECT_TRUE(log->Lines().empty()) << c.id;
        }
    }
    // Copies would hang under the manager for the first form and under the machine for the second,
    // so both are checked.
    EXPECT_TRUE(particles->gameObject().children().empty()) << "no copy was made";
    EXPECT_TRUE(machine->children().empty());
}

TEST_F(ParticleManagerTest, WithoutTheListEveryIdentifierIsRefused) {
    // Remove also clears the resource cache; without that a list read earlier could still be
    // served. It has to come before Load, as does the capture, because the error is logged during
    // loading.
    resources.Remove("ParticleIds");
    ScopedLogCapture log;
    ParticleManager* particles = Load();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "ParticleIds file not found in Resources"));
    EXPECT_EQ(particles->CreateParticle("smoke_burst", glm::vec3(0), true), nullptr);
    EXPECT_TRUE(
        log->Contains(LogLevel::Warning, "smoke_burst is not registered in ParticleIds file"));
}

}  // namespace
