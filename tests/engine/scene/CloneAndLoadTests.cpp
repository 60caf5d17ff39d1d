/*
 * Checks that scene text becomes live objects, and that copying an object gives a working second
 * one. Holder and Target are registered under their names so that the loader can build them from a
 * "type" string, and Holder's Visit is what ties JSON keys to its fields. The fixture writes one
 * template, Coin, into a directory of its own and hands that directory to the loader together with
 * the scene to fill. The tests then read good text, compare the messages for broken text, clone an
 * object built in code, and place a template as an ordinary object.
 */
#include "Engine/ComponentRegistry.h"
#include "Engine/EnumNames.h"
#include "Engine/LoadError.h"
#include "Engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Engine;

namespace {

enum class Mode { Free, Currency, Rewarded };

// A plain value, not a component. Its own Visit lets it sit inside Holder, where m_range is read
// from a nested object such as { "min": 0.5, "max": 2 }.
struct Range {
    float min = 0, max = 0;
    template <class V>
    void Visit(V& v) {
        v("min", min);
        v("max", max);
    }
};

struct Target : Component {
    // Tells a live object from a template: it reaches 1 once the object wakes and stays 0 on the
    // template that m_template points to.
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

struct Holder : Component {
    int m_amount = 0;
    float m_speed = 1.f;
    std::string m_id;
    Mode m_mode = Mode::Free;
    glm::vec3 m_offset{0.f};
    Color m_color;
    Range m_range;
    std::vector<int> m_list;
    Handle<GameObject> m_pivot;
    Handle<Target> m_target;
    std::vector<Handle<GameObject>> m_requirements;
    Handle<GameObject> m_template;
    int runtimeOnly = 0;  // not visited
    template <class V>
    void Visit(V& v) {
        // The string is the JSON key, and it also ends the path in an error, as in
        // /children/0/components/0/m_amount. A key in the text that matches none of these is
        // refused, so the misspelt "m_amout" below fails the load instead of leaving the default
        // in place.
        v("m_amount", m_amount);
        v("m_speed", m_speed);
        v("m_id", m_id);
        v("m_mode", m_mode);
        v("m_offset", m_offset);
        v("m_color", m_color);
        v("m_range", m_range);
        v("m_list", m_list);
        v("m_pivot", m_pivot);
        v("m_target", m_target);
        v("m_requirements", m_requirements);
        v("m_template", m_template);
    }
};

}  // namespace

// The names stand in the order of Mode's values: "Currency" is at index 1 and Mode::Currency is 1.
// Changing the order of one without the other would load the wrong mode. The specialisation has to
// be seen before the first use that would instantiate EnumNames<Mode>.
template <>
struct Engine::EnumNames<Mode> {
    static constexpr std::array names{"Free", "Currency", "Rewarded"};
};

class LoadTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The strings are what a scene writes as
    // "type"; a name that is not registered, like "Nope" below, makes the load fail.
    static void SetUpTestSuite() {
        RegisterComponent<Holder>("Holder");
        RegisterComponent<Target>("Target");
    }
    void SetUp() override {
        // The test's name is part of the path, so tests run side by side in separate processes do
        // not remove each other's files in TearDown.
        dir = std::filesystem::temp_directory_path() /
              ("scene-load-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The stream is a temporary, closed at the end of this statement, so Coin.json is complete
        // on disk before a test reads it.
        std::ofstream(dir / "Coin.json")
            << R"({ "name": "Coin", "components": [ { "type": "Target" } ],
            "children": [ { "name": "Model" } ] })";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Gives the LoadError's message, or "no error", which matches none of the expected texts, so a
    // bad file that loads by mistake fails its row. Each call makes a new loader but fills the
    // same scene.
    std::string Error(const std::string& text) {
        try {
            SceneLoader(scene, dir).LoadSceneText(text, "bad.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "no error";
    }

    std::filesystem::path dir;
    Scene scene;
};

TEST_F(LoadTest, ReadsFieldsAndResolvesReferencesAndTemplates) {
    SceneLoader loader(scene, dir);
    auto roots = loader.LoadSceneText(R"({ "children": [
      { "name": "World", "children": [
        { "name": "Pivot", "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
          "components": [ { "type": "Target" } ] },
        { "name": "Tile", "layer": "Character",
          "components": [ { "type": "Holder", "m_amount": 40, "m_speed": 2.5, "m_id": "coin",
            "m_mode": "Currency", "m_offset": [1, 0, -1], "m_color": "#FF000080",
            "m_range": { "min": 0.5, "max": 2 }, "m_list": [3, 5, 6],
            "m_pivot": "/World/Pivot", "m_target": "/World/Pivot",
            "m_requirements": ["/World/Pivot", "/World"], "m_template": "template:Coin" } ] } ] } ] })",
                                      "inline.json");
    // The result holds the top level only: World is counted, while Pivot and Tile below it are
    // not.
    ASSERT_EQ(roots.size(), 1u);
    auto* h = scene.Find("/World/Tile")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_amount, 40);
    EXPECT_FLOAT_EQ(h->m_speed, 2.5f);
    EXPECT_EQ(h->m_id, "coin");
    EXPECT_EQ(h->m_mode, Mode::Currency);
    EXPECT_EQ(h->m_offset, glm::vec3(1, 0, -1));
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(h->m_color.a, 128.f / 255, 1e-6);
    EXPECT_FLOAT_EQ(h->m_range.max, 2.f);
    EXPECT_EQ(h->m_list, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(h->m_pivot.Get(), scene.Find("/World/Pivot"));
    // m_pivot and m_target were given the same path. The handle's type decides the result: the
    // object itself for one, its Target component for the other.
    EXPECT_EQ(h->m_target.Get(), scene.Find("/World/Pivot")->GetComponent<Target>());
    EXPECT_EQ(h->m_requirements.size(), 2u);
    ASSERT_TRUE(h->m_template);
    EXPECT_TRUE(h->m_template->isTemplate());
    EXPECT_FALSE(h->m_template->activeInHierarchy());
    EXPECT_EQ(h->m_template->GetComponent<Target>()->awakeCount, 0);  // templates never wake
    EXPECT_EQ(scene.Find("/World/Pivot")->GetComponent<Target>()->awakeCount, 1);
    EXPECT_NEAR(scene.Find("/World/Pivot")->transform().eulerAngles().y, 90.f, 1e-3f);
}

TEST_F(LoadTest, BadFilesNameTheFileAndThePath) {
    // The expected text is searched for inside the message, so a row may give just a part of it,
    // as the row for the template Gone does. Numbers in a path are array positions counted from 0.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{ nope", "bad.json: /: not valid JSON"},
        {R"({"children":[{"components":[{"type":"Nope"}]}]})",
         "bad.json: /children/0/components/0/type: unknown component type \"Nope\""},
        {R"({"children":[{"components":[{"type":"Holder","m_amount":"x"}]}]})",
         "bad.json: /children/0/components/0/m_amount: expected an integer"},
        {R"({"children":[{"components":[{"type":"Holder","m_amout":3}]}]})",
         "bad.json: /children/0/components/0/m_amout: unknown field"},
        {R"({"children":[{"components":[{"type":"Holder","m_mode":"Gold"}]}]})",
         "bad.json: /children/0/components/0/m_mode: unknown value \"Gold\""},
        {R"({"children":[{"name":"A","components":[{"type":"Holder","m_pivot":"/A/B"}]}]})",
         "bad.json: /children/0/components/0/m_pivot: no object at \"/A/B\""},
        {R"({"children":[{"name":"A","components":[{"type":"Holder","m_target":"/A"}]}]})",
         "bad.json: /children/0/components/0/m_target: the object at \"/A\" has no component"},
        {R"({"children":[{"components":[{"type":"Holder","m_template":"template:Gone"}]}]})",
         "no template \"Gone\""},
        {R"({"children":[{"transform":{"position":[1,2]}}]})",
         "bad.json: /children/0/transform/position: expected an array of 3 numbers"},
    };
    for (const auto& c : cases) {
        const std::string err = Error(c.text);
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.text << "\n  gave: " << err;
    }
    // The rows share one scene, so an object left behind by any of them would show here.
    EXPECT_TRUE(scene.roots().empty());  // a failed load attaches nothing
}

TEST_F(LoadTest, CloneCopiesFieldsAndRemapsInnerReferences) {
    GameObject* original = scene.CreateGameObject("Unit");
    GameObject* pivot = scene.CreateGameObject("Pivot", original);
    GameObject* outside = scene.CreateGameObject("Outside");
    auto* target = pivot->AddComponent<Target>();
    auto* h = original->AddComponent<Holder>();
    h->m_amount = 7;
    h->m_list = {1, 2};
    h->m_pivot = pivot;
    h->m_target = target;
    // One handle leads out of the copied subtree and one stays inside it, so the same list shows
    // both outcomes after the clone.
    h->m_requirements = {Handle<GameObject>(outside), Handle<GameObject>(pivot)};
    h->runtimeOnly = 5;
    // Switched off before the copy, to show that the enabled state is carried over as well.
    h->SetEnabled(false);

    GameObject* copy = scene.Instantiate(*original);
    auto* hc = copy->GetComponent<Holder>();
    EXPECT_EQ(copy->name(), "Unit(Clone)");
    EXPECT_EQ(hc->m_amount, 7);
    EXPECT_EQ(hc->m_list, (std::vector<int>{1, 2}));
    EXPECT_FALSE(hc->enabled());
    EXPECT_EQ(hc->m_pivot.Get(), copy->FindChild("Pivot"));
    EXPECT_EQ(hc->m_target.Get(), copy->FindChild("Pivot")->GetComponent<Target>());
    EXPECT_EQ(hc->m_requirements[0].Get(), outside);  // outside the subtree: unchanged
    EXPECT_EQ(hc->m_requirements[1].Get(), copy->FindChild("Pivot"));
    EXPECT_EQ(copy->FindChild("Pivot")->GetComponent<Target>()->awakeCount, 1);  // woke in the call
}

TEST_F(LoadTest, ObjectsCanBeTemplateInstances) {
    SceneLoader loader(scene, dir);
    // The object's own entries are laid over the template: it is found as Drop, it moves to x = 5,
    // and Extra joins the template's child Model. Unlike the template itself, the instance wakes.
    loader.LoadSceneText(R"({ "children": [
      { "name": "Drop", "template": "Coin", "transform": { "position": [5, 0, 0] },
        "children": [ { "name": "Extra" } ] } ] })",
                         "inline.json");
    GameObject* drop = scene.Find("/Drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_NE(drop->FindChild("Model"), nullptr);
    EXPECT_NE(drop->FindChild("Extra"), nullptr);
    EXPECT_EQ(drop->GetComponent<Target>()->awakeCount, 1);
    EXPECT_EQ(drop->transform().position().x, 5.f);
}
