/*
 * Loads UI scenes from JSON text and checks that the fields reach the components, that bad values
 * are clamped or reported, and that cloning copies settings but not listeners. The component types
 * are registered once for the suite, before any text naming them is loaded. Each test has its own
 * scene from the base fixture, and finds the loaded objects by path.
 */
#include "Engine/Button.h"
#include "Engine/CanvasGroup.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/SceneLoader.h"
#include "Engine/UIComponents.h"

#include "UIFixture.h"

#include <cmath>
#include <filesystem>

using namespace Engine;

namespace {

class UILoadTest : public EngineTest::UIFixture {
protected:
    static void SetUpTestSuite() { RegisterUIComponents(); }
    std::vector<GameObject*> Load(const std::string& text) {
        // The loader is a temporary built for each call over the fixture's scene. The name
        // "ui.json" is only a label for the text, and it comes back at the front of error
        // messages.
        return SceneLoader(scene, std::filesystem::temp_directory_path())
            .LoadSceneText(text, "ui.json");
    }
    Engine::Connections connections;  // the test's listeners
};

TEST_F(UILoadTest, SceneFilesNameEveryUIComponentAndItsFields) {
    Load(R"({ "children": [
      { "name": "UI", "components": [
          { "type": "Canvas", "sortingOrder": 2, "referenceResolution": [1080, 1920],
            "matchWidthOrHeight": 1 },
          { "type": "CanvasGroup", "alpha": 0.5, "interactable": false } ],
        "children": [
          { "name": "Buy", "components": [
              { "type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                "anchoredPosition": [0, 40], "sizeDelta": [-20, 120] },
              { "type": "Image", "color": "#FF000080", "sprite": "button_green", "imageType": "Filled" },
              { "type": "Button", "interactable": false } ],
            "children": [
              { "name": "Price", "components": [
                  { "type": "Label", "text": "10<sprite=0>", "fontSize": 28,
                    "alignment": "Center", "spriteAsset": "coins", "raycastTarget": false } ] } ] } ] },
      { "name": "Tile", "components": [ { "type": "Canvas", "space": "world" } ] } ] })");

    GameObject* ui = scene.Find("/UI");
    ASSERT_NE(ui, nullptr);
    auto* canvas = ui->GetComponent<Canvas>();
    // The file gives no space for this canvas, so this checks the default; the Tile canvas below
    // checks the named value "world".
    EXPECT_EQ(canvas->space(), CanvasSpace::Screen);
    EXPECT_EQ(canvas->sortingOrder(), 2);
    EXPECT_EQ(canvas->referenceResolution(), glm::vec2(1080, 1920));
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight(), 1.f);
    EXPECT_FLOAT_EQ(ui->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    EXPECT_FALSE(ui->GetComponent<CanvasGroup>()->interactable());

    GameObject* buy = scene.Find("/UI/Buy");
    auto* rect = buy->GetComponent<UIRect>();
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 0));
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(-20, 120));
    auto* image = buy->GetComponent<Image>();
    EXPECT_EQ(image->sprite(), "button_green");
    EXPECT_EQ(image->type(), ImageType::Filled);
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(image->color().a, 128.f / 255, 1e-6);
    EXPECT_FALSE(buy->GetComponent<Button>()->interactable());
    auto* price = scene.Find("/UI/Buy/Price")->GetComponent<Label>();
    EXPECT_EQ(price->text(), "10<sprite=0>");
    EXPECT_EQ(price->alignment(), TextAlignment::Center);
    EXPECT_EQ(price->spriteAsset(), "coins");
    EXPECT_FALSE(price->raycastTarget());
    EXPECT_EQ(scene.Find("/Tile")->GetComponent<Canvas>()->space(), CanvasSpace::World);
}

TEST_F(UILoadTest, ImageFieldsAndBadValues) {
    Load(R"({ "children": [ { "name": "Fill", "components": [
      { "type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
        "fillAmount": 0.25, "fillClockwise": false } ] } ] })");
    auto* image = scene.Find("/Fill")->GetComponent<Image>();
    EXPECT_EQ(image->fillMethod(), FillMethod::Radial360);
    EXPECT_EQ(image->fillOrigin(), 2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_FALSE(image->fillClockwise());

    // Out of range values read as documented neutral ones.
    image->SetFillAmount(1.5f);
    // Too large a value is clamped to the full 1, while NaN below becomes 0. NaN needs its own
    // check because every ordered comparison with it is false.
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.f);
    image->SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.f);
    image->SetFillMethod(FillMethod::Horizontal);  // has origins 0 and 1 only
    // The file set origin 2, which Radial360 accepts. Changing the method must bring it back into
    // the new method's range, here to 0.
    EXPECT_EQ(image->fillOrigin(), 0);

    try {
        Load(
            R"({ "children": [ { "components": [ { "type": "Canvas", "space": "galaxy" } ] } ] })");
        // Reached only when the load does not throw, so that a silently accepted value fails the
        // test.
        ADD_FAILURE() << "no error";
    } catch (const LoadError& e) {
        // The object has no name, so the message locates the value by index: first child, first
        // component, field "space". It also quotes the rejected value.
        EXPECT_NE(std::string(e.what()).find(
                      "ui.json: /children/0/components/0/space: unknown value \"galaxy\""),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(UILoadTest, ClonesCopyFieldsButNotClickListeners) {
    GameObject* go = MakeCanvas();
    auto* b = go->AddComponent<Button>();
    b->SetInteractable(false);
    // The empty listener only has to exist. Its connection is kept in the fixture so that the
    // original still has a listener when it is cloned; otherwise the last check would prove
    // nothing.
    connections += b->onClick.Connect([] {});
    auto* copy = scene.Instantiate(*go)->GetComponent<Button>();
    EXPECT_FALSE(copy->interactable());
    EXPECT_FALSE(copy->onClick.HasListeners());
}

}  // namespace
