// The scene's UI and effects drawn through a real window (WindowFixture.h: under xvfb-run,
// skipped where no display can be had; screenshots in <build>/screenshots/).

#include "Engine/Camera.h"
#include "Engine/Canvas.h"
#include "Engine/CanvasGroup.h"
#include "Engine/EffectsDrawing.h"
#include "Engine/Image.h"
#include "Engine/Label.h"
#include "Engine/MeshRenderer.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "Engine/TrailRenderer.h"
#include "Engine/UIDrawList.h"
#include "Engine/UIDrawing.h"
#include "Engine/UIRect.h"
#include "Engine/UISprites.h"
#include "Engine/Window.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Engine;
using RenderTest::At;
using RenderTest::ScreenshotPath;

namespace {

bool IsGold(glm::u8vec4 p) {
    return p.r > 200 && p.g > 140 && p.b < 110;
}

// Pixels of a rectangle that pass a test.
template <class Test>
int Count(const Bitmap& image, const Rect& r, Test&& test) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (test(At(image, {float(x) + 0.5f, float(y) + 0.5f}))) ++n;
    return n;
}

class UIDrawWindow : public RenderTest::WindowFixture {
protected:
    static void SetUpTestSuite() { OpenWindow("ui drawing tests"); }
    void SetUp() override {
        WindowFixture::SetUp();
        if (!Ready()) return;
        UISprites::Reset();
        const glm::ivec2 size = s_window->drawableSize();
        Screen::SetResolution(size.x, size.y);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        Screen::Reset();
        UISprites::Reset();
    }

    // One frame as the game draws it: UI and effects handed over, then the scene rendered.
    Bitmap Draw() {
        s_window->PollEvents();
        DrawUI(scene, renderer());
        DrawEffects(scene, renderer());
        renderer().Render(scene, s_window->drawableSize());
        Bitmap image = renderer().ReadPixels();
        s_window->SwapBuffers();
        return image;
    }

    GameObject* Element(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                        glm::vec2 size) {
        GameObject* go = scene.CreateGameObject(name, parent);
        auto* ui = go->AddComponent<UIRect>();
        ui->SetAnchors(anchor, anchor);
        ui->SetPivot(anchor);
        ui->SetAnchoredPosition(pos);
        ui->SetSizeDelta(size);
        return go;
    }
    Image* Fill(GameObject* go, const Color& color) {
        auto* image = go->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // A sky-blue camera at `position` looking at the origin, over a wide green ground.
    void AddCameraAndGround(glm::vec3 position) {
        GameObject* camGo = scene.CreateGameObject("Camera");
        camGo->transform().SetPosition(position);
        camGo->transform().LookAt({0, 0, 0});
        camGo->AddComponent<Camera>()->SetBackgroundColor(*Color::FromHex("#8FD0F2"));
        GameObject* ground = scene.CreateGameObject("Ground");
        ground->transform().SetLocalScale({200, 1, 200});
        auto* groundMesh = ground->AddComponent<MeshRenderer>();
        groundMesh->SetMesh("plane");
        groundMesh->SetColor(*Color::FromHex("#8CCB5E"));
    }
    GameObject* WorldCanvas(const char* name, glm::vec3 position, glm::vec2 size) {
        GameObject* go = scene.CreateGameObject(name);
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(glm::vec3(0.01f));
        go->transform().SetRotation(glm::quat(glm::radians(glm::vec3(45, 0, 0))));
        go->AddComponent<Canvas>()->SetSpace(CanvasSpace::World);
        go->AddComponent<UIRect>()->SetSizeDelta(size);
        return go;
    }
};

TEST_F(UIDrawWindow, CanvasesLabelsSpritesAndEffectsShowWhereTheyAreLaidOut) {
    const glm::vec2 screen(static_cast<float>(Screen::width()),
                           static_cast<float>(Screen::height()));
    GameObject* camGo = scene.CreateGameObject("Camera");
    camGo->transform().SetPosition({0, 12, -12});
    camGo->transform().LookAt({0, 0, 0});
    Camera* camera = camGo->AddComponent<Camera>();
    camera->SetBackgroundColor(*Color::FromHex("#8FD0F2"));
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform().SetLocalScale({40, 1, 40});
    auto* groundMesh = ground->AddComponent<MeshRenderer>();
    groundMesh->SetMesh("plane");
    groundMesh->SetColor(*Color::FromHex("#8CCB5E"));
    UISprites::Register("wood", {"white", *Color::FromHex("#9C6B4E")});

    // The HUD: a wallet panel with the balance and a coin, a radial gauge at the top right.
    GameObject* hud = scene.CreateGameObject("Hud");
    hud->AddComponent<Canvas>();
    GameObject* wallet = Element(hud, "Wallet", {0, 1}, {24, -24}, {320, 90});
    Fill(wallet, {0.1f, 0.14f, 0.25f, 1.f});
    GameObject* balance = Element(wallet, "Balance", {0, 0}, {0, 0}, {0, 0});
    balance->GetComponent<UIRect>()->SetAnchors({0, 0}, {1, 1});
    auto* balanceText = balance->AddComponent<Label>();
    balanceText->SetText("<sprite=0> 120");
    balanceText->SetFontSize(56.f);
    balanceText->SetAlignment(TextAlignment::Center);
    Image* dial =
        Fill(Element(hud, "Dial", {1, 1}, {-30, -30}, {120, 120}), {1.f, 0.3f, 0.3f, 1.f});
    dial->SetSprite("circle");
    dial->SetType(ImageType::Filled);
    dial->SetFillMethod(FillMethod::Radial360);
    dial->SetFillOrigin(2);  // from the top, clockwise: a quarter is the top-right
    dial->SetFillAmount(0.25f);
    GameObject* gone = Element(hud, "Gone", {0.5f, 0.5f}, {0, 0}, {200, 200});
    gone->AddComponent<CanvasGroup>()->SetAlpha(0.f);
    Fill(gone, {1, 0, 1, 1});

    // In the world: a tile's price, a request bubble with its picture, the player's gauge.
    GameObject* price = WorldCanvas("Price", {-4, 0.5f, 0}, {300, 100});
    auto* priceText =
        Element(price, "Text", {0.5f, 0.5f}, {0, 0}, {300, 100})->AddComponent<Label>();
    priceText->SetText("<sprite=0> 40");
    priceText->SetFontSize(80.f);
    priceText->SetAlignment(TextAlignment::Center);
    GameObject* bubble = WorldCanvas("Bubble", {0, 2.5f, 0}, {120, 120});
    Fill(Element(bubble, "Back", {0.5f, 0.5f}, {0, 0}, {120, 120}), Color::White());
    Fill(Element(bubble, "Picto", {0.5f, 0.5f}, {0, 0}, {80, 80}), Color::White())
        ->SetSprite("wood");
    GameObject* gauge = WorldCanvas("Gauge", {4, 1, 0}, {150, 150});
    Image* ring =
        Fill(Element(gauge, "Fill", {0.5f, 0.5f}, {0, 0}, {150, 150}), {0.2f, 0.4f, 1.f, 1.f});
    ring->SetSprite("circle");
    ring->SetType(ImageType::Filled);
    ring->SetFillMethod(FillMethod::Radial360);
    ring->SetFillOrigin(2);
    ring->SetFillAmount(0.5f);  // the right half

    // Effects: two big particles and a trail behind an object that moved.
    GameObject* sparks = scene.CreateGameObject("Sparks");
    auto* system = sparks->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    Particle p;
    p.remainingLifetime = p.startLifetime = 10.f;
    p.size = 1.2f;
    p.color = {1.f, 0.f, 0.f, 1.f};
    p.position = {-4, 1, 5};
    Particle q = p;
    q.position = {-2, 1, 5};
    const Particle both[] = {p, q};
    system->SetParticles(both);
    GameObject* flyer = scene.CreateGameObject("Flyer");
    auto* trail = flyer->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.6f;
    trail->startColor = trail->endColor = {0.f, 1.f, 1.f, 1.f};
    for (int i = 0; i <= 10; ++i) {
        flyer->transform().SetPosition({2.f + 0.3f * i, 0.5f, 4.f});
        scene.Frame(1.f / 60);
    }
    system->SetParticles(both);  // as they were, whatever the frames did to them
    ASSERT_GE(trail->positionCount(), 5);

    const Bitmap image = Draw();
    ASSERT_TRUE(WritePng(ScreenshotPath("ui_draw.png"), image));
    EXPECT_GE(renderer().stats().billboards, 2 + trail->positionCount() - 1);

    // Where things are: the same layout the draw used.
    UIDrawList list;
    list.Build(scene, camera, renderer().screen());
    const auto find = [&](const char* name, UIDrawItem::Kind kind, int nth = 0) {
        for (const UIDrawItem& item : list.items())
            if (item.object->name() == name && item.kind == kind && nth-- == 0) return item;
        ADD_FAILURE() << "no item for " << name;
        return UIDrawItem{};
    };
    const Rect walletRect = find("Wallet", UIDrawItem::Kind::Image).rect;
    EXPECT_NEAR(walletRect.x, 24.f, 1e-3f);
    EXPECT_NEAR(walletRect.max().y, screen.y - 24.f, 1e-3f);
    // The panel's own colour left of the text, the coin gold, the digits white on the panel.
    const glm::u8vec4 panel = At(image, walletRect.min() + glm::vec2(8, 8));
    EXPECT_NEAR(panel.b, 0.25f * 255, 40);
    EXPECT_LT(panel.r, 60);
    const UIDrawItem coin = find("Balance", UIDrawItem::Kind::Image);
    EXPECT_TRUE(IsGold(At(image, coin.rect.center())));
    const UIDrawItem digits = find("Balance", UIDrawItem::Kind::Text);
    const auto white = [](glm::u8vec4 c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(Count(image, digits.rect, white), 200);
    EXPECT_EQ(Count(image, walletRect, white), Count(image, digits.rect, white));
    // The dial's top-right quarter is red, the rest of its disc is not.
    const Rect dialRect = find("Dial", UIDrawItem::Kind::Image).rect;
    const glm::vec2 c = dialRect.center();
    const auto red = [](glm::u8vec4 px) { return px.r > 200 && px.g < 110 && px.b < 110; };
    EXPECT_TRUE(red(At(image, c + glm::vec2(25, 25))));
    EXPECT_FALSE(red(At(image, c + glm::vec2(-25, 25))));
    EXPECT_FALSE(red(At(image, c + glm::vec2(25, -25))));
    // The faded group shows nothing.
    const auto magenta = [](glm::u8vec4 px) { return px.r > 200 && px.g < 80 && px.b > 200; };
    EXPECT_EQ(Count(image, {0, 0, screen.x, screen.y}, magenta), 0);

    // The price's coin and digits at the tile.
    const glm::vec2 priceAt(camera->WorldToScreenPoint({-4, 0.5f, 0}));
    const UIDrawItem priceCoin = find("Text", UIDrawItem::Kind::Image);
    const UIDrawItem priceDigits = find("Text", UIDrawItem::Kind::Text);
    EXPECT_NEAR((priceCoin.rect.x + priceDigits.rect.max().x) * 0.5f, priceAt.x, 1.f);
    EXPECT_TRUE(IsGold(At(image, priceCoin.rect.center())));
    EXPECT_GT(Count(image, priceDigits.rect, white), 50);
    // The bubble: white around a brown picture, above the player.
    const Rect picto = find("Picto", UIDrawItem::Kind::Image).rect;
    const glm::u8vec4 wood = At(image, picto.center());
    EXPECT_NEAR(wood.r, 0x9C, 12);
    EXPECT_NEAR(wood.g, 0x6B, 12);
    const Rect back = find("Back", UIDrawItem::Kind::Image).rect;
    EXPECT_TRUE(white(At(image, {back.center().x, back.y + 3.f})));
    // The gauge's right half is blue.
    const Rect ringRect = find("Fill", UIDrawItem::Kind::Image).rect;
    const glm::vec2 rc = ringRect.center();
    const float r = ringRect.width * 0.3f;
    const auto blue = [](glm::u8vec4 px) { return px.b > 200 && px.r < 100; };
    EXPECT_TRUE(blue(At(image, rc + glm::vec2(r, 0))));
    EXPECT_FALSE(blue(At(image, rc - glm::vec2(r, 0))));

    // The particles red, the trail cyan, each at its place in the world.
    for (glm::vec3 world : {p.position, q.position}) {
        const glm::u8vec4 px = At(image, glm::vec2(camera->WorldToScreenPoint(world)));
        EXPECT_GT(px.r, 180);
        EXPECT_LT(px.g, 90);
    }
    const glm::u8vec4 tr = At(image, glm::vec2(camera->WorldToScreenPoint({3.5f, 0.5f, 4.f})));
    EXPECT_GT(tr.g, 180);
    EXPECT_GT(tr.b, 180);
    EXPECT_LT(tr.r, 90);
}

}  // namespace

// A view's veil over the whole window: folded into the edge filter's pass and the colours under
// it (FXAA), or blended over every pixel (no smoothing, no offscreen pass). Both pictures match.
TEST_F(UIDrawWindow, AFoldedVeilLooksAsTheBlendedOne) {
    AddCameraAndGround({0, 10, 0.01f});
    GameObject* hud = scene.CreateGameObject("Hud");
    hud->AddComponent<Canvas>();
    hud->AddComponent<UIRect>()->SetAnchors({0, 0}, {1, 1});
    // Under the veil: a translucent band with a caption; over it, an opaque panel with its title.
    Fill(Element(hud, "Band", {0, 1}, {20, -20}, {300, 80}), {0.1f, 0.1f, 0.3f, 0.5f});
    auto* caption = Element(hud, "Caption", {0, 1}, {20, -20}, {300, 80})->AddComponent<Label>();
    caption->SetText("1250");
    caption->SetFontSize(48.f);
    GameObject* veil = Element(hud, "Veil", {0, 0}, {0, 0}, {0, 0});
    veil->GetComponent<UIRect>()->SetAnchors({0, 0}, {1, 1});
    Fill(veil, {0.f, 0.f, 0.f, 0.6f});
    Fill(Element(hud, "Panel", {0.5f, 0.5f}, {0.5f, 0.25f}, {400.5f, 300.25f}),
         {1.f, 0.97f, 0.92f, 1.f});
    auto* title = Element(hud, "Title", {0.5f, 0.5f}, {0, 100}, {300, 60})->AddComponent<Label>();
    title->SetText("Hire workers");
    title->SetFontSize(40.f);
    title->SetColor({0.15f, 0.2f, 0.25f, 1.f});

    renderer().SetAntiAliasing(AntiAliasing::None);
    const Bitmap blended = Draw();
    renderer().SetAntiAliasing(AntiAliasing::Fxaa);
    const Bitmap folded = Draw();
    renderer().SetAntiAliasing(AntiAliasing::None);
    ASSERT_TRUE(WritePng(ScreenshotPath("ui_veil_folded.png"), folded));
    ASSERT_EQ(blended.width, folded.width);
    ASSERT_EQ(blended.height, folded.height);
    int differ = 0, worst = 0;
    for (std::size_t i = 0; i < blended.pixels.size(); ++i) {
        const int d = std::abs(int(blended.pixels[i]) - int(folded.pixels[i]));
        worst = std::max(worst, d);
        if (d > 2) ++differ;
    }
    EXPECT_EQ(differ, 0) << "worst difference " << worst;
    // The veil is there: the ground is darkened to 40 %.
    const glm::u8vec4 ground0 = At(folded, {5.f, 5.f});
    EXPECT_NEAR(ground0.g, 0xCB * 0.4f, 12.f);
}

// An opaque panel (with a card on it) over a world with many edges, a veil over both: the
// world and its edge filter leave out what the panel hides, and the picture is the same as
// the one drawn in full, with each kind of smoothing and at a lower render scale.
TEST_F(UIDrawWindow, LeavingOutTheWorldUnderAnOpaquePanelChangesNoPixel) {
    AddCameraAndGround({0, 9, -7});
    // A grid of boxes under and around the panel: edges everywhere, some across its border.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 5; ++j) {
            GameObject* box = scene.CreateGameObject("Box");
            box->transform().SetPosition({-6.f + 2.f * i, 0.5f, -4.f + 2.f * j});
            box->transform().SetRotation(glm::angleAxis(0.3f * (i + j), glm::vec3(0, 1, 0)));
            auto* mesh = box->AddComponent<MeshRenderer>();
            mesh->SetMesh("box");
            mesh->SetColor((i + j) % 2 ? *Color::FromHex("#C0582E") : *Color::FromHex("#2E5AC0"));
        }
    GameObject* hud = scene.CreateGameObject("Hud");
    hud->AddComponent<Canvas>();
    hud->AddComponent<UIRect>()->SetAnchors({0, 0}, {1, 1});
    GameObject* veil = Element(hud, "Veil", {0, 0}, {0, 0}, {0, 0});
    veil->GetComponent<UIRect>()->SetAnchors({0, 0}, {1, 1});
    Fill(veil, {0.f, 0.f, 0.f, 0.6f});
    Fill(Element(hud, "Panel", {0.5f, 0.5f}, {0.5f, 0.25f}, {500.5f, 330.25f}),
         {1.f, 0.97f, 0.92f, 1.f});
    Fill(Element(hud, "Card", {0.5f, 0.5f}, {0, -40}, {420, 120}), {1.f, 1.f, 1.f, 1.f});
    auto* title = Element(hud, "Title", {0.5f, 0.5f}, {0, 110}, {300, 60})->AddComponent<Label>();
    title->SetText("Hire workers");
    title->SetFontSize(40.f);
    title->SetColor({0.15f, 0.2f, 0.25f, 1.f});

    struct Case {
        const char* name;
        AntiAliasing aa;
        float scale;
    };
    for (const Case& c :
         {Case{"fxaa", AntiAliasing::Fxaa, 1.f}, Case{"none", AntiAliasing::None, 1.f},
          Case{"fxaa at 0.75", AntiAliasing::Fxaa, 0.75f}}) {
        renderer().SetAntiAliasing(c.aa);
        renderer().SetRenderScale(c.scale);
        renderer().SetCullUnderOpaqueUI(false);
        const Bitmap full = Draw();
        EXPECT_EQ(renderer().stats().hiddenScenePixels, 0) << c.name;
        renderer().SetCullUnderOpaqueUI(true);
        const Bitmap culled = Draw();
        // Most of the panel's pixels (500 x 330 in the window, less the filter's reach).
        EXPECT_GT(renderer().stats().hiddenScenePixels, 0.8 * 494 * 324 * c.scale * c.scale)
            << c.name;
        ASSERT_EQ(full.pixels.size(), culled.pixels.size());
        int differ = 0;
        int worst = 0;
        for (std::size_t i = 0; i < full.pixels.size(); ++i) {
            // The filter's passes are drawn as the parts of the window that show rather
            // than one triangle: a sample position may round a level the other way.
            const int d = std::abs(int(full.pixels[i]) - int(culled.pixels[i]));
            worst = std::max(worst, d);
            if (d > 1) ++differ;
        }
        EXPECT_EQ(differ, 0) << c.name << ": worst difference " << worst;
        if (c.aa == AntiAliasing::Fxaa && c.scale == 1.f) {
            ASSERT_TRUE(WritePng(ScreenshotPath("ui_world_left_out.png"), culled));
        }
    }
    renderer().SetAntiAliasing(AntiAliasing::None);
    renderer().SetRenderScale(1.f);
}
