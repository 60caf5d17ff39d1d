// The UI's draw list: what is drawn, in which order, where, without a GPU.

#include "Engine/Camera.h"
#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/FontAtlas.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/Log.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Screen.h"
#include "Engine/UIComponents.h"
#include "Engine/UIDrawList.h"
#include "Engine/UIRect.h"
#include "Engine/UISprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

namespace {

const FontAtlas& Font(FontWeight weight) {
    static const std::array<FontAtlas, 2> fonts = [] {
        const std::string dir = Renderer::kDefaultFontDirectory;
        FontAtlas regular, bold;
        regular.Load(dir + "/DejaVuSans.ttf");
        bold.Load(dir + "/DejaVuSans-Bold.ttf");
        return std::array<FontAtlas, 2>{regular, bold};
    }();
    return fonts[weight == FontWeight::Bold ? 1 : 0];
}

void ExpectNear(const Rect& got, const Rect& want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.width, want.width, tolerance) << what;
    EXPECT_NEAR(got.height, want.height, tolerance) << what;
}

class UIDrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        UISprites::Reset();
        ASSERT_TRUE(Font(FontWeight::Regular).loaded() && Font(FontWeight::Bold).loaded());
        metrics.SetFont(FontWeight::Regular, &Font(FontWeight::Regular), TextureId{1});
        metrics.SetFont(FontWeight::Bold, &Font(FontWeight::Bold), TextureId{2});
    }
    void TearDown() override {
        Screen::Reset();
        UISprites::Reset();
    }

    GameObject* MakeCanvas(const char* name, CanvasSpace space = CanvasSpace::Screen,
                           GameObject* parent = nullptr) {
        GameObject* go = scene.CreateGameObject(name, parent);
        go->AddComponent<Canvas>()->SetSpace(space);
        return go;
    }
    // An element at exactly r inside its parent's rectangle.
    GameObject* Box(GameObject* parent, const char* name, Rect r) {
        GameObject* go = scene.CreateGameObject(name, parent);
        auto* ui = go->AddComponent<UIRect>();
        ui->SetAnchors({0, 0}, {0, 0});
        ui->SetPivot({0, 0});
        ui->SetAnchoredPosition({r.x, r.y});
        ui->SetSizeDelta({r.width, r.height});
        return go;
    }
    Image* AddImage(GameObject* parent, const char* name, Rect r) {
        return Box(parent, name, r)->AddComponent<Image>();
    }
    Label* AddLabel(GameObject* parent, const char* name, Rect r, std::string text,
                    TextAlignment alignment = TextAlignment::Center) {
        auto* label = Box(parent, name, r)->AddComponent<Label>();
        label->SetText(std::move(text));
        label->SetAlignment(alignment);
        return label;
    }
    Camera* AddCamera(glm::vec3 position, glm::vec3 target) {
        GameObject* go = scene.CreateGameObject("Camera");
        go->transform().SetPosition(position);
        go->transform().LookAt(target);
        return go->AddComponent<Camera>();
    }

    const std::vector<UIDrawItem>& Build(const Camera* camera = nullptr) {
        list.Build(scene, camera, metrics);
        items.assign(list.items().begin(), list.items().end());
        return items;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const UIDrawItem& item : items)
            names.push_back(item.object->name());
        return names;
    }
    const UIDrawItem& Item(const std::string& name, UIDrawItem::Kind kind) {
        for (const UIDrawItem& item : items)
            if (item.object->name() == name && item.kind == kind) return item;
        ADD_FAILURE() << "no item for " << name;
        static const UIDrawItem none;
        return none;
    }

    Scene scene;
    ScreenBatch metrics;
    UIDrawList list;
    std::vector<UIDrawItem> items;
};

TEST_F(UIDrawListTest, DrawsInHierarchyOrderSkippingWhatIsNotShownCanvasesBySortingOrder) {
    GameObject* top = MakeCanvas("Top");  // earlier in the hierarchy, but sorted over Hud
    top->GetComponent<Canvas>()->SetSortingOrder(1);
    AddImage(top, "Popup", {0, 0, 10, 10});
    GameObject* hud = MakeCanvas("Hud");
    Image* panel = AddImage(hud, "Panel", {10, 10, 300, 200});
    AddImage(&panel->gameObject(), "PanelChild", {5, 5, 20, 20});
    AddImage(hud, "Hidden", {0, 0, 10, 10})->gameObject().SetActive(false);
    AddImage(hud, "Disabled", {0, 0, 10, 10})->SetEnabled(false);
    GameObject* faded = Box(hud, "Faded", {0, 0, 100, 100});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.f);
    AddImage(faded, "UnderFaded", {0, 0, 10, 10});
    GameObject* half = Box(hud, "Half", {0, 0, 100, 100});
    half->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    AddImage(half, "UnderHalf", {0, 0, 10, 10})->SetColor({1, 0, 0, 0.8f});
    AddImage(hud, "Clear", {0, 0, 10, 10})->SetColor(Color::Clear());
    AddImage(hud, "Flat", {0, 0, 0, 10});
    GameObject* off = MakeCanvas("Off");
    off->GetComponent<Canvas>()->SetEnabled(false);
    AddImage(off, "UnderOff", {0, 0, 10, 10});
    MakeCanvas("Later");
    AddImage(scene.Find("/Later"), "LaterImage", {0, 0, 10, 10});
    // A canvas inside another is an element of it, not a root of its own.
    GameObject* inner = MakeCanvas("Inner", CanvasSpace::Screen, hud);
    inner->GetComponent<Canvas>()->SetSortingOrder(5);
    AddImage(inner, "InnerImage", {0, 0, 10, 10});

    Build();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Panel", "PanelChild", "UnderHalf", "InnerImage",
                                                 "LaterImage", "Popup"}));
    EXPECT_FLOAT_EQ(Item("UnderHalf", UIDrawItem::Kind::Image).color.a, 0.4f);
    // A second build gives the same list, not a longer one.
    Build();
    EXPECT_EQ(items.size(), 6u);
}

TEST_F(UIDrawListTest, RectanglesAreScreenPixelsOfTheScaledCanvas) {
    Screen::SetResolution(1280, 720);
    GameObject* hud = MakeCanvas("Hud");
    hud->GetComponent<Canvas>()->SetReferenceResolution({640, 360});  // factor 2
    Image* panel = AddImage(hud, "Panel", {10, 20, 100, 50});
    GameObject* grown = Box(&panel->gameObject(), "Grown", {0, 0, 40, 20});
    grown->transform().SetLocalScale({1.5f, 1.5f, 1.f});  // about its pivot, the corner
    grown->AddComponent<Image>();
    Build();
    ASSERT_EQ(items.size(), 2u);
    ExpectNear(items[0].rect, {20, 40, 200, 100}, 1e-3f, "panel");
    ExpectNear(items[0].rect, panel->GetComponent<UIRect>()->ScreenRect(), 1e-3f, "as laid out");
    ExpectNear(items[1].rect, {20, 40, 120, 60}, 1e-3f, "scaled child");
}

TEST_F(UIDrawListTest, ImagesCarryTheirFillAndSprite) {
    ScopedLogCapture log;
    UISprites::Register("gem", {"circle", {0.5f, 1.f, 1.f, 1.f}, {0.f, 0.f, 0.5f, 0.5f}});
    GameObject* hud = MakeCanvas("Hud");
    Image* gauge = AddImage(hud, "Gauge", {0, 0, 80, 80});
    gauge->SetType(ImageType::Filled);
    gauge->SetFillMethod(FillMethod::Radial360);
    gauge->SetFillOrigin(2);
    gauge->SetFillClockwise(false);
    gauge->SetFillAmount(0.65f);
    Image* empty = AddImage(hud, "Empty", {0, 0, 80, 80});
    empty->SetType(ImageType::Filled);
    empty->SetFillAmount(0.f);
    Image* unfilled = AddImage(hud, "Simple", {0, 0, 80, 80});
    unfilled->SetFillAmount(0.f);  // only a Filled image is cut
    Image* gem = AddImage(hud, "Gem", {0, 0, 80, 80});
    gem->SetSprite("gem");
    gem->SetColor({1.f, 0.5f, 1.f, 1.f});
    AddImage(hud, "Unknown", {0, 0, 80, 80})->SetSprite("nothing");

    Build();
    Build();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gauge", "Simple", "Gem", "Unknown"}));
    const ImageFill& fill = items[0].fill;
    EXPECT_EQ(fill.method, ImageFill::Method::Radial360);
    EXPECT_FLOAT_EQ(fill.amount, 0.65f);
    EXPECT_EQ(fill.origin, 2);
    EXPECT_FALSE(fill.clockwise);
    EXPECT_EQ(items[1].fill.method, ImageFill::Method::Whole);
    EXPECT_EQ(items[2].sprite, UISprites::Find("gem"));
    EXPECT_EQ(items[2].color, (Color{0.5f, 0.5f, 1.f, 1.f}));
    EXPECT_EQ(items[3].sprite, nullptr);
    EXPECT_EQ(log->Count("UI: no sprite \"nothing\" (Unknown); drawn as a plain shape"), 1);
}

TEST_F(UIDrawListTest, LabelRunsAndInlineSpritesLineUpInTheirAlignment) {
    GameObject* hud = MakeCanvas("Hud");
    const Rect box{100, 100, 400, 200};
    Label* price = AddLabel(hud, "Price", box, "<sprite=0> 120");
    price->SetFontSize(40.f);
    price->SetColor({1, 1, 1, 0.5f});
    Build();
    ASSERT_EQ(items.size(), 2u);
    const UIDrawItem& coin = items[0];
    const UIDrawItem& text = items[1];
    EXPECT_EQ(coin.kind, UIDrawItem::Kind::Image);
    EXPECT_EQ(coin.sprite, UISprites::Find("coin"));
    EXPECT_FLOAT_EQ(coin.color.a, 0.5f);
    EXPECT_EQ(list.Text(text), " 120");
    EXPECT_FLOAT_EQ(text.fontSize, 40.f);
    EXPECT_NEAR(coin.rect.width, 40.f * UIDrawList::kInlineSpriteScale, 1e-3f);
    EXPECT_NEAR(coin.rect.max().x, text.rect.x, 1e-3f);  // the text follows the sprite
    // The line as a whole sits in the middle of the box.
    EXPECT_NEAR((coin.rect.x + text.rect.max().x) * 0.5f, box.center().x, 1e-3f);
    EXPECT_NEAR(text.rect.center().y, box.center().y, 1e-3f);
    EXPECT_NEAR(coin.rect.center().y, box.center().y, 1e-3f);
    EXPECT_NEAR(text.rect.width, Font(FontWeight::Regular).Measure(" 120", 40.f).x, 1e-3f);

    struct Case {
        TextAlignment alignment;
        glm::vec2 corner;  // where the text box's matching corner lands
    };
    const Case cases[] = {{TextAlignment::TopLeft, {100, 300}},
                          {TextAlignment::Top, {300, 300}},
                          {TextAlignment::Right, {500, 200}},
                          {TextAlignment::BottomLeft, {100, 100}},
                          {TextAlignment::BottomRight, {500, 100}}};
    for (const Case& c : cases) {
        price->SetText("120");
        price->SetAlignment(c.alignment);
        Build();
        ASSERT_EQ(items.size(), 1u);
        const int i = static_cast<int>(c.alignment);
        const glm::vec2 pick(static_cast<float>(i % 3) * 0.5f,
                             1.f - static_cast<float>(i / 3) * 0.5f);
        const glm::vec2 got = items[0].rect.min() + items[0].rect.size() * pick;
        EXPECT_NEAR(got.x, c.corner.x, 1e-3f) << i;
        EXPECT_NEAR(got.y, c.corner.y, 1e-3f) << i;
    }
}

TEST_F(UIDrawListTest, LineBreaksStackLinesAndStylesPickTheFont) {
    UISprites::Register("gem", {"circle", Color{0, 1, 1, 1}});
    UISprites::RegisterInline("Icons", 1, "gem");
    GameObject* hud = MakeCanvas("Hud");
    Label* label = AddLabel(hud, "Note", {0, 0, 400, 300},
                            "<b>Bold</b> plain<br><i>two</i> <sprite=1>", TextAlignment::TopLeft);
    label->SetFontSize(30.f);
    label->SetSpriteAsset("Icons");
    Build();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(list.Text(items[0]), "Bold");
    EXPECT_EQ(items[0].weight, FontWeight::Bold);
    EXPECT_EQ(list.Text(items[1]), " plain");
    EXPECT_EQ(items[1].weight, FontWeight::Regular);
    EXPECT_NEAR(items[1].rect.x, Font(FontWeight::Bold).Measure("Bold", 30.f).x, 1e-3f);
    EXPECT_EQ(list.Text(items[2]), "two");
    EXPECT_TRUE(items[2].italic);
    EXPECT_EQ(items[4].sprite, UISprites::Find("gem"));
    EXPECT_NEAR(items[0].rect.max().y, 300.f, 1e-3f);
    EXPECT_NEAR(items[0].rect.y - items[2].rect.y, Font(FontWeight::Regular).LineHeight(30.f),
                1e-3f);
    EXPECT_NEAR(items[2].rect.x, 0.f, 1e-3f);  // the second line starts at the left again
    // A set without its own entry falls back to the shared one; none at all: a plain disc.
    ScopedLogCapture log;
    label->SetText("<sprite=0><sprite=7>");
    Build();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sprite, UISprites::Find("coin"));
    EXPECT_EQ(items[1].sprite, UISprites::Find("circle"));
    EXPECT_EQ(log->Count("UI: no sprite 7 of \"Icons\" (Note); drawn as a plain shape"), 1);
}

TEST_F(UIDrawListTest, WorldCanvasesSitAtTheirPlaceFarFirstAndUnderTheScreenCanvases) {
    Camera* camera = AddCamera({0, 10, -10}, {0, 0, 0});
    const auto worldCanvas = [&](const char* name, glm::vec3 position) {
        GameObject* go = MakeCanvas(name, CanvasSpace::World);
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(glm::vec3(0.01f));
        go->AddComponent<UIRect>()->SetSizeDelta({200, 40});  // 2 x 0.4 world units
        GameObject* tag = scene.CreateGameObject("Tag", go);
        auto* ui = tag->AddComponent<UIRect>();
        ui->SetAnchors({0, 0}, {1, 1});
        ui->SetSizeDelta({0, 0});
        tag->AddComponent<Image>();
        auto* label = tag->AddComponent<Label>();
        label->SetText("40");
        label->SetAlignment(TextAlignment::Center);
        return go;
    };
    GameObject* hud = MakeCanvas("Hud");
    AddImage(hud, "HudImage", {0, 0, 10, 10});
    GameObject* near = worldCanvas("Near", {0, 0, 0});
    worldCanvas("Far", {0, 0, 10});
    worldCanvas("Behind", {0, 12, -14});
    GameObject* hiddenLayer = worldCanvas("OtherLayer", {2, 0, 0});
    hiddenLayer->SetLayer(5);
    for (auto& child : hiddenLayer->children())
        child->SetLayer(5);
    camera->SetCullingMask(~(1u << 5));

    Build(camera);
    // Far tag (image, text), near tag (image, text), then the screen canvas.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[4].object->name(), "HudImage");
    const UIDrawItem& farText = items[1];
    const UIDrawItem& nearImage = items[2];
    const UIDrawItem& nearText = items[3];
    EXPECT_EQ(nearImage.object->parent(), near);
    EXPECT_LT(farText.fontSize, nearText.fontSize);

    const glm::vec2 centre(camera->WorldToScreenPoint({0, 0, 0}));
    EXPECT_NEAR(nearImage.rect.center().x, centre.x, 0.5f);
    EXPECT_NEAR(nearImage.rect.center().y, centre.y, 0.5f);
    EXPECT_NEAR(nearText.rect.center().x, centre.x, 0.5f);
    const float width =
        camera->WorldToScreenPoint({1, 0, 0}).x - camera->WorldToScreenPoint({-1, 0, 0}).x;
    EXPECT_NEAR(nearImage.rect.width, width, width * 0.02f);
    // The canvas stands upright, seen from 45 degrees above, yet faces the camera: it keeps its
    // proportions on the screen (text upright beside its images), and text is sized by the
    // canvas's up axis as the camera sees it.
    EXPECT_NEAR(nearImage.rect.height, width * 0.2f, width * 0.005f);
    EXPECT_NEAR(nearText.fontSize / 36.f, nearImage.rect.height / 40.f, 1e-3f);

    // Without a camera there is nowhere to put them.
    Build(nullptr);
    EXPECT_EQ(Names(), std::vector<std::string>{"HudImage"});
}

// A tile's price tag as the level file writes it: the stretched children name only their
// anchors, so each must fill its own share of the tag and the coin must not hide the digits.
TEST_F(UIDrawListTest, PriceTagFromSceneFileShowsItsDigitsBesideTheCoin) {
    RegisterUIComponents();
    const std::string file = R"({ "children": [
      { "name": "Price", "transform": { "position": [0, 2.2, 0], "scale": [0.02, 0.02, 0.02],
                                        "rotation": [45, 0, 0] },
        "components": [ { "type": "Canvas", "space": "world" },
                        { "type": "UIRect", "sizeDelta": [160, 60] } ],
        "children": [
          { "name": "Text", "components": [
              { "type": "UIRect", "anchorMin": [0.35, 0], "anchorMax": [1, 1] },
              { "type": "Label", "fontSize": 44, "alignment": "Left", "text": "40" } ] },
          { "name": "Icon", "components": [
              { "type": "UIRect", "anchorMin": [0, 0.1], "anchorMax": [0.3, 0.9] },
              { "type": "Image", "color": "#FFD54A" } ] } ] } ] })";
    SceneLoader(scene, std::filesystem::temp_directory_path()).LoadSceneText(file, "price.json");
    Camera* camera = AddCamera({0, 12.2f, -10}, {0, 2.2f, 0});  // square on to the tag
    Build(camera);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Text", "Icon"}));
    const UIDrawItem& text = Item("Text", UIDrawItem::Kind::Text);
    const UIDrawItem& icon = Item("Icon", UIDrawItem::Kind::Image);
    EXPECT_EQ(list.Text(text), "40");
    EXPECT_GT(text.rect.width, 0.f);

    // Canvas units to pixels: the tag faces the camera, so both axes scale alike.
    const glm::vec3 o = camera->WorldToScreenPoint({0, 2.2f, 0});
    const float unit = camera->WorldToScreenPoint({0.02f, 2.2f, 0}).x - o.x;
    ExpectNear(icon.rect, {o.x - 80 * unit, o.y - 24 * unit, 48 * unit, 48 * unit}, 0.5f, "coin");
    EXPECT_NEAR(text.rect.x, o.x - 24 * unit, 0.5f);
    EXPECT_NEAR(text.fontSize, 44 * unit, 0.05f * 44 * unit);
    // Drawn after the digits, the coin stays left of them.
    EXPECT_LE(icon.rect.max().x, text.rect.x);
}

}  // namespace

// The quads the batch holds, as screen rectangles with their colour's alpha byte and whether
// they belong to a veil.
struct BatchQuad {
    glm::vec2 min, max;
    std::uint8_t alpha, red;
    std::size_t firstVertex;
    bool veil;
};
std::vector<BatchQuad> Quads(const ScreenBatch& batch) {
    std::vector<BatchQuad> out;
    const auto& v = batch.vertices();
    for (const ScreenBatch::Command& c : batch.commands())
        for (std::uint32_t i = c.firstVertex; i < c.firstVertex + c.vertexCount; i += 6) {
            glm::vec2 lo = v[i].position, hi = v[i].position;
            for (int k = 1; k < 6; ++k) {
                lo = glm::min(lo, v[i + k].position);
                hi = glm::max(hi, v[i + k].position);
            }
            out.push_back({lo, hi, v[i].color[3], v[i].color[0], i, c.veil});
        }
    return out;
}

// How many of the quads take the pixel whose centre is c, by either way a rasteriser may
// decide a centre that lies on an edge.
int Covering(const std::vector<BatchQuad>& quads, glm::vec2 c, bool edgeRule, std::uint8_t red) {
    int n = 0;
    for (const BatchQuad& q : quads) {
        if (q.red != red) continue;
        const bool in = edgeRule
                            ? q.min.x <= c.x && c.x < q.max.x && q.min.y <= c.y && c.y < q.max.y
                            : q.min.x < c.x && c.x <= q.max.x && q.min.y < c.y && c.y <= q.max.y;
        n += in ? 1 : 0;
    }
    return n;
}

TEST_F(UIDrawListTest, WhatAnOpaquePanelHidesIsLeftOutAndEveryOtherPixelIsDrawnOnce) {
    Screen::SetResolution(200, 100);
    GameObject* canvas = MakeCanvas("Canvas");
    // Told apart by their red: the veil over the whole screen, a translucent back, a sprite and
    // a label under the panel, the opaque panel (on fractional pixels), a sprite over it.
    AddImage(canvas, "Veil", {0, 0, 200, 100})->SetColor({10.f / 255, 0, 0, 0.5f});
    AddImage(canvas, "Back", {10, 10, 120, 70})->SetColor({20.f / 255, 0, 0, 0.5f});
    UISprites::Register("gem", {"gem", Color::White()});
    Image* under = AddImage(canvas, "Under", {40, 30, 10, 10});
    under->SetSprite("gem");
    under->SetColor({30.f / 255, 1, 1, 1});
    AddLabel(canvas, "Caption", {30, 20, 40, 20}, "Hi")->SetColor({40.f / 255, 0, 0, 1});
    const Rect panel{20.5f, 15.5f, 60.25f, 40.75f};
    AddImage(canvas, "Panel", panel)->SetColor({50.f / 255, 0, 0, 1});
    Image* over = AddImage(canvas, "Over", {40, 30, 10, 10});
    over->SetSprite("gem");
    over->SetColor({60.f / 255, 1, 1, 1});
    Build();
    ASSERT_EQ(items.size(), 6u);  // the list itself keeps every item whole

    ScreenBatch batch;
    batch.SetFont(FontWeight::Regular, &Font(FontWeight::Regular), TextureId{1});
    list.Submit(batch, [](const UISprite&) { return TextureId{7}; });
    const std::vector<BatchQuad> quads = Quads(batch);
    const auto count = [&](std::uint8_t red) {
        return std::count_if(quads.begin(), quads.end(),
                             [&](const BatchQuad& q) { return q.red == red; });
    };
    EXPECT_EQ(count(30), 0) << "a sprite wholly under the panel is not drawn";
    EXPECT_EQ(count(60), 1);
    EXPECT_GE(count(40), 2) << "text under the panel is still drawn (its glyphs reach out)";
    ASSERT_TRUE(batch.lastVeil());
    EXPECT_EQ(batch.lastVeil()->min, glm::vec2(0, 0));
    EXPECT_EQ(batch.lastVeil()->max, glm::vec2(200, 100));
    for (const BatchQuad& q : quads)
        EXPECT_EQ(q.veil, q.red == 10) << int(q.red);

    // Pixel for pixel, whichever way edges through pixel centres are decided: where the panel
    // does not take a pixel, the veil and the back cover it exactly once (the back only in its
    // rectangle); under the panel at most once.
    for (const bool rule : {true, false}) {
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                const glm::vec2 c(x + 0.5f, y + 0.5f);
                const bool hidden = Covering(quads, c, rule, 50) == 1;
                const bool inBack = 10 <= c.x && c.x < 130 && 10 <= c.y && c.y < 80;
                const int veil = Covering(quads, c, rule, 10);
                const int back = Covering(quads, c, rule, 20);
                if (hidden) {
                    EXPECT_LE(veil, 1) << x << "," << y;
                    EXPECT_LE(back, 1) << x << "," << y;
                } else {
                    EXPECT_EQ(veil, 1) << x << "," << y;
                    EXPECT_EQ(back, inBack ? 1 : 0) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(UIDrawListTest, SubmitGroupsRunsButKeepsWhatOverlapsInItsOrder) {
    GameObject* canvas = MakeCanvas("Canvas");
    // Three buttons with their captions side by side: two runs (the buttons, the captions).
    for (int i = 0; i < 3; ++i) {
        const float x = 10.f + 200.f * static_cast<float>(i);
        AddImage(canvas, "Button", {x, 10, 150, 60})->SetColor({0.2f, 0.4f, 0.6f, 1});
        AddLabel(canvas, "Caption", {x, 10, 150, 60}, "Go")->SetColor({1, 1, 1, 1});
    }
    // A badge over the last caption: it must stay over it, so a run of its own after it.
    AddImage(canvas, "Badge", {420, 20, 40, 40})->SetColor({1, 0, 0, 0.8f});
    Build();
    ScreenBatch batch;
    batch.SetFont(FontWeight::Regular, &Font(FontWeight::Regular), TextureId{1});
    list.Submit(batch, [](const UISprite&) { return TextureId{7}; });
    ASSERT_EQ(batch.commands().size(), 3u);
    EXPECT_EQ(batch.commands()[0].texture, TextureId{});
    EXPECT_EQ(batch.commands()[0].vertexCount, 3u * 6u);
    EXPECT_EQ(batch.commands()[1].texture, TextureId{1});
    EXPECT_EQ(batch.commands()[2].texture, TextureId{});
    EXPECT_EQ(batch.commands()[2].vertexCount, 6u);
}
