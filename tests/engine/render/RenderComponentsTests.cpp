/*
 * Checks that scene text can name the render components and set their fields, that wrong fields
 * are reported with file and JSON path, and that clones keep their fields. The loader tests fill a
 * scene from inline text, find objects by path and read the values back through the components'
 * getters. Component types have to be registered before a text can name them, which the fixture
 * does once for its suite. The last two tests use a MeshRenderer and a BlobShadow without a scene.
 */
#include "Engine/BlobShadow.h"
#include "Engine/Camera.h"
#include "Engine/CameraFollow.h"
#include "Engine/MeshRenderer.h"
#include "Engine/RenderComponents.h"
#include "Engine/SceneLoader.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct LoadFixture : ::testing::Test {
    // Declared before the loader, which is built from a reference to it; members are constructed
    // in this order.
    Scene scene;
    SceneLoader loader{scene, "/nonexistent"};
    static void SetUpTestSuite() { RegisterRenderComponents(); }
};

TEST_F(LoadFixture, SceneFilesNameTheRenderComponentsAndTheirFields) {
    const auto roots = loader.LoadSceneText(R"({ "children": [
        { "name": "Player", "transform": { "position": [1, 0, 2] },
          "components": [ { "type": "BlobShadow", "radius": 0.9, "opacity": 0.5 } ],
          "children": [
            { "name": "Body", "components": [ { "type": "MeshRenderer", "mesh": "capsule",
                                                "color": "#4D96FF" } ] },
            { "name": "Belt", "components": [ { "type": "MeshRenderer", "mesh": "quad",
                "texture": "stripes", "offset": [0.25, 0.5], "visible": false } ] } ] },
        { "name": "Camera", "components": [
            { "type": "Camera", "fov": 40, "near": 0.5, "far": 300, "background": "#A0D8F0" },
            { "type": "CameraFollow", "target": "/Player", "distance": 22, "pitch": 55,
              "smoothing": 0.3 } ] } ] })",
                                            "inline.json");
    // The entries of the top "children" list become the roots, here Player and Camera; Body and
    // Belt hang below Player and are not counted.
    ASSERT_EQ(roots.size(), 2u);
    auto* body = scene.Find("/Player/Body")->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->mesh(), "capsule");
    EXPECT_EQ(body->color(), *Color::FromHex("#4D96FF"));
    EXPECT_TRUE(body->visible());
    EXPECT_TRUE(body->texture().empty());
    auto* belt = scene.Find("/Player/Belt")->GetComponent<MeshRenderer>();
    EXPECT_EQ(belt->texture(), "stripes");
    EXPECT_EQ(belt->textureOffset(), glm::vec2(0.25f, 0.5f));
    EXPECT_FALSE(belt->visible());
    auto* shadow = scene.Find("/Player")->GetComponent<BlobShadow>();
    EXPECT_FLOAT_EQ(shadow->radius(), 0.9f);
    EXPECT_FLOAT_EQ(shadow->opacity(), 0.5f);
    auto* cam = scene.Find("/Camera")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 40.f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 300.f);
    auto* follow = scene.Find("/Camera")->GetComponent<CameraFollow>();
    // The file gives the target as a path, and the component holds the object found there.
    EXPECT_EQ(follow->target(), scene.Find("/Player"));
    EXPECT_FLOAT_EQ(follow->distance(), 22.f);
    EXPECT_FLOAT_EQ(follow->pitch(), 55.f);
    EXPECT_FLOAT_EQ(follow->smoothing(), 0.3f);
}

TEST_F(LoadFixture, BadFieldsAreErrorsNamingFileAndPlace) {
    struct Bad {
        const char* component;
        const char* where;
    };
    const Bad cases[] = {
        {R"({ "type": "MeshRenderer", "color": "green" })", "/children/0/components/0/color"},
        {R"({ "type": "MeshRenderer", "offset": [1] })", "/children/0/components/0/offset"},
        {R"({ "type": "Camera", "fov": "wide" })", "/children/0/components/0/fov"},
        {R"({ "type": "CameraFollow", "target": "/Nowhere" })", "/children/0/components/0/target"},
        {R"({ "type": "BlobShadow", "radus": 1 })", "/children/0/components/0/radus"},
    };
    for (const Bad& bad : cases) {
        const std::string text = std::string(R"({ "children": [ { "name": "A", "components": [ )") +
                                 bad.component + "] } ] }";
        try {
            loader.LoadSceneText(text, "bad.json");
            // Reached when the load did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "loaded: " << bad.component;
        } catch (const LoadError& e) {
            // The message must hold the file name, a colon and the JSON path together, such as
            // "bad.json: /children/0/components/0/fov".
            EXPECT_NE(std::string(e.what()).find(std::string("bad.json: ") + bad.where),
                      std::string::npos)
                << e.what();
        }
    }
    // The cases share one scene, so this shows that none of the failed loads left a half-built
    // object "A" behind.
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(LoadFixture, ClonesCarryTheStoredFieldsAndPointIntoTheCopy) {
    loader.LoadSceneText(R"({ "children": [
        { "name": "Rig", "children": [
            { "name": "Target", "components": [ { "type": "MeshRenderer", "mesh": "sphere",
                                                  "color": "#FF0000" } ] },
            { "name": "Cam", "components": [ { "type": "CameraFollow", "target": "/Rig/Target" } ] }
        ] } ] })",
                         "rig.json");
    GameObject* copy = scene.Instantiate(*scene.Find("/Rig"));
    EXPECT_EQ(copy->FindChild("Target")->GetComponent<MeshRenderer>()->mesh(), "sphere");
    // A plain copy of the field would still point at the original /Rig/Target; the clone has to be
    // redirected to its own child.
    EXPECT_EQ(copy->FindChild("Cam")->GetComponent<CameraFollow>()->target(),
              copy->FindChild("Target"));
}

TEST(MeshRenderer, TextureOffsetByPropertyNameTouchesOnlyTheBaseMap) {
    MeshRenderer mr;
    EXPECT_TRUE(mr.SetTextureOffset("_BaseMap", {0.5f, 1.5f}));
    EXPECT_EQ(mr.textureOffset(), glm::vec2(0.5f, 1.5f));
    EXPECT_TRUE(mr.SetTextureOffset("_MainTex", {1.f, 0.f}));
    // Besides returning false, the refused name must leave the offset as the "_MainTex" call set
    // it, which the next line checks.
    EXPECT_FALSE(mr.SetTextureOffset("_EmissionMap", {9.f, 9.f}));
    EXPECT_EQ(mr.textureOffset(), glm::vec2(1.f, 0.f));
}

TEST(BlobShadow, ShrinksAndFadesAsTheObjectRises) {
    BlobShadow blob;
    blob.SetRadius(1.f);
    blob.SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(blob.RadiusAt(0.f), 1.f);
    EXPECT_FLOAT_EQ(blob.OpacityAt(-2.f), 0.5f);  // below the ground counts as on it
    // Starting from the values on the ground, every height is compared with the one before it, so
    // both curves must fall strictly: 0 to 1, 1 to 3 and 3 to 10.
    float radius = 1.f, opacity = 0.5f;
    for (float h : {1.f, 3.f, 10.f}) {
        EXPECT_LT(blob.RadiusAt(h), radius);
        EXPECT_LT(blob.OpacityAt(h), opacity);
        radius = blob.RadiusAt(h);
        opacity = blob.OpacityAt(h);
    }
    // An opacity above 1 is held to 1, so 3 gives 1 on the ground.
    blob.SetOpacity(3.f);
    EXPECT_FLOAT_EQ(blob.OpacityAt(0.f), 1.f);
}

}  // namespace
