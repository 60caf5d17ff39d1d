// The renderer drawing through a real window (WindowFixture.h: under xvfb-run, skipped where no
// display can be had; screenshots in <build>/screenshots/).

#include "Engine/BlobShadow.h"
#include "Engine/Camera.h"
#include "Engine/CameraFollow.h"
#include "Engine/DebugOverlay.h"
#include "Engine/Log.h"
#include "Engine/MeshRenderer.h"
#include "Engine/RenderComponents.h"
#include "Engine/RenderPipelineSettings.h"
#include "Engine/Renderer.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "Engine/Window.h"
#include "WindowFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

using namespace Engine;
using RenderTest::At;
using RenderTest::ScreenshotPath;

namespace {

// Brightness of a pixel from 0 to 255: the three weights add up to 1, and green counts most. The
// stored bytes are weighted as they are, with no conversion to linear light, and alpha is ignored.
float Luma(glm::u8vec4 p) {
    return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
}

// Averages the square of side 2 * radius + 1 around `center`, so radius 3 takes 49 pixels. This
// evens out small differences between single pixels. The whole square has to lie inside the image.
float MeanLuma(const Bitmap& image, glm::vec2 center, int radius) {
    float sum = 0.f;
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx, ++n)
            sum += Luma(At(image, center + glm::vec2(dx, dy)));
    return sum / static_cast<float>(n);
}

class RenderWindow : public RenderTest::WindowFixture {
protected:
    // The component types and the window are set up once per suite and shared by its tests.
    // RenderScaleWindow inherits this function, so it runs for that suite too.
    static void SetUpTestSuite() {
        RegisterRenderComponents();
        OpenWindow("render tests");
    }

    // One frame of the scene, read back before the swap.
    Bitmap Draw() {
        // Whatever a test queued beforehand (screen batch, billboards, trails, world text) is
        // drawn by this Render. The pixels are read before SwapBuffers because the back buffer's
        // contents are undefined after a swap. Statistics read after this call belong to this
        // frame.
        window().PollEvents();
        renderer().Render(scene, size());
        Bitmap image = renderer().ReadPixels();
        window().SwapBuffers();
        return image;
    }

    // A camera at `position` looking at `target`.
    Camera* AddCamera(glm::vec3 position, glm::vec3 target) {
        GameObject* go = scene.CreateGameObject("Camera");
        // The position comes first, since LookAt needs to know where the camera stands to find the
        // direction to the target.
        go->transform().SetPosition(position);
        go->transform().LookAt(target);
        return go->AddComponent<Camera>();
    }
    // Position and scale are local, so without a parent they are world values. `hex` must be a
    // valid colour, because the result of FromHex is dereferenced unchecked. The component is
    // returned so that a test can go on to set its texture, colour or visibility.
    MeshRenderer* AddMesh(const std::string& name, const std::string& mesh, glm::vec3 position,
                          glm::vec3 scale, const char* hex, GameObject* parent = nullptr) {
        GameObject* go = scene.CreateGameObject(name, parent);
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalScale(scale);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->SetMesh(mesh);
        mr->SetColor(*Color::FromHex(hex));
        return mr;
    }
};

// The look of the game in one scene: tiles, crates, a treadmill, coins, trees, the player and
// a worker with blob shadows, a follow camera, a price label and a small HUD.
constexpr const char* kDemoScene = R"({ "children": [
  { "name": "Ground", "transform": { "position": [0, -0.25, 4], "scale": [600, 1, 600] },
    "components": [ { "type": "MeshRenderer", "mesh": "plane", "color": "#8CCB5E" } ] },
  { "name": "Tiles", "children": [
    { "name": "T00", "transform": { "position": [-7.5, 0, -2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#BFE38A" } ] },
    { "name": "T01", "transform": { "position": [-2.5, 0, -2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#AEDB78" } ] },
    { "name": "T02", "transform": { "position": [2.5, 0, -2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#BFE38A" } ] },
    { "name": "T03", "transform": { "position": [7.5, 0, -2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#AEDB78" } ] },
    { "name": "T10", "transform": { "position": [-7.5, 0, 2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#AEDB78" } ] },
    { "name": "T11", "transform": { "position": [-2.5, 0, 2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#BFE38A" } ] },
    { "name": "T12", "transform": { "position": [2.5, 0, 2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#AEDB78" } ] },
    { "name": "T13", "transform": { "position": [7.5, 0, 2.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#BFE38A" } ] },
    { "name": "T20", "transform": { "position": [-7.5, 0, 7.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#BFE38A" } ] },
    { "name": "T21", "transform": { "position": [-2.5, 0, 7.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#AEDB78" } ] },
    { "name": "T22", "transform": { "position": [2.5, 0, 7.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#BFE38A" } ] },
    { "name": "T23", "transform": { "position": [7.5, 0, 7.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#D5DBE3" } ] },
    { "name": "T32", "transform": { "position": [2.5, 0, 12.5], "scale": [4.8, 1, 4.8] }, "components": [ { "type": "MeshRenderer", "mesh": "tile", "color": "#D5DBE3" } ] }
  ] },
  { "name": "Crates", "children": [
    { "name": "A", "transform": { "position": [-6.5, 0.6, 6.5], "rotation": [0, 20, 0], "scale": [1.2, 1.2, 1.2] }, "components": [ { "type": "MeshRenderer", "color": "#FF8A80" } ] },
    { "name": "B", "transform": { "position": [-8.2, 0.45, 8.2], "rotation": [0, -15, 0], "scale": [0.9, 0.9, 0.9] }, "components": [ { "type": "MeshRenderer", "color": "#FFD166" } ] },
    { "name": "C", "transform": { "position": [7.0, 0.75, 1.5], "rotation": [0, 35, 0], "scale": [1.5, 1.5, 1.5] }, "components": [ { "type": "MeshRenderer", "color": "#7FC8F8" } ] },
    { "name": "D", "transform": { "position": [-3.0, 0.5, 9.5], "scale": [1, 1, 1] }, "components": [ { "type": "MeshRenderer", "color": "#C3A6FF" } ] },
    { "name": "E", "transform": { "position": [-3.0, 1.5, 9.5], "rotation": [0, 25, 0], "scale": [0.8, 1, 0.8] }, "components": [ { "type": "MeshRenderer", "color": "#FFB5A7" } ] }
  ] },
  { "name": "Treadmill", "transform": { "position": [3.5, 0, 6.5] }, "children": [
    { "name": "Base", "transform": { "position": [0, 0.2, 0], "scale": [1.8, 0.4, 3.2] }, "components": [ { "type": "MeshRenderer", "color": "#5C677D" } ] },
    { "name": "Quad", "transform": { "position": [0, 0.405, -0.1], "rotation": [90, 0, 0], "scale": [1.4, 2.8, 1] },
      "components": [ { "type": "MeshRenderer", "mesh": "quad", "color": "#FFFFFF", "texture": "stripes", "offset": [0, 0.1] } ] },
    { "name": "Console", "transform": { "position": [0, 1.1, 1.45], "rotation": [-20, 0, 0], "scale": [1.6, 0.25, 0.3] }, "components": [ { "type": "MeshRenderer", "color": "#3D4556" } ] },
    { "name": "PostL", "transform": { "position": [-0.75, 0.7, 1.45], "scale": [0.14, 0.8, 0.14] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#8E9AAF" } ] },
    { "name": "PostR", "transform": { "position": [0.75, 0.7, 1.45], "scale": [0.14, 0.8, 0.14] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#8E9AAF" } ] }
  ] },
  { "name": "Coins", "children": [
    { "name": "C1", "transform": { "position": [-2.6, 0.7, 3.2], "rotation": [90, 0, 20], "scale": [0.8, 0.14, 0.8] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#FFC93C" }, { "type": "BlobShadow", "radius": 0.45 } ] },
    { "name": "C2", "transform": { "position": [-1.4, 0.7, 4.0], "rotation": [90, 0, -30], "scale": [0.8, 0.14, 0.8] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#FFC93C" }, { "type": "BlobShadow", "radius": 0.45 } ] },
    { "name": "C3", "transform": { "position": [-3.4, 0.7, 4.6], "rotation": [90, 0, 60], "scale": [0.8, 0.14, 0.8] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#FFC93C" }, { "type": "BlobShadow", "radius": 0.45 } ] }
  ] },
  { "name": "Trees", "children": [
    { "name": "Tree1", "transform": { "position": [-12, 0, 3] }, "components": [ { "type": "BlobShadow", "radius": 1.4 } ], "children": [
      { "name": "Trunk", "transform": { "position": [0, 0.6, 0], "scale": [0.4, 1.2, 0.4] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#9C6B4E" } ] },
      { "name": "Leaves", "transform": { "position": [0, 2.4, 0], "scale": [2.2, 2.8, 2.2] }, "components": [ { "type": "MeshRenderer", "mesh": "cone", "color": "#4FAF5B" } ] } ] },
    { "name": "Tree2", "transform": { "position": [12, 0, 9] }, "components": [ { "type": "BlobShadow", "radius": 1.4 } ], "children": [
      { "name": "Trunk", "transform": { "position": [0, 0.6, 0], "scale": [0.4, 1.2, 0.4] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#9C6B4E" } ] },
      { "name": "Leaves", "transform": { "position": [0, 2.1, 0], "scale": [2.4, 2.4, 2.4] }, "components": [ { "type": "MeshRenderer", "mesh": "sphere", "color": "#63C26B" } ] } ] },
    { "name": "Tree3", "transform": { "position": [-11, 0, 14] }, "components": [ { "type": "BlobShadow", "radius": 1.4 } ], "children": [
      { "name": "Trunk", "transform": { "position": [0, 0.6, 0], "scale": [0.4, 1.2, 0.4] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#9C6B4E" } ] },
      { "name": "Leaves", "transform": { "position": [0, 2.4, 0], "scale": [2.2, 2.8, 2.2] }, "components": [ { "type": "MeshRenderer", "mesh": "cone", "color": "#3FA45A" } ] } ] },
    { "name": "Tree4", "transform": { "position": [12.5, 0, -2] }, "components": [ { "type": "BlobShadow", "radius": 1.4 } ], "children": [
      { "name": "Trunk", "transform": { "position": [0, 0.6, 0], "scale": [0.4, 1.2, 0.4] }, "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "color": "#9C6B4E" } ] },
      { "name": "Leaves", "transform": { "position": [0, 2.4, 0], "scale": [2.2, 2.8, 2.2] }, "components": [ { "type": "MeshRenderer", "mesh": "cone", "color": "#4FAF5B" } ] } ] }
  ] },
  { "name": "Worker", "transform": { "position": [3.5, 0.4, 6.3] }, "components": [ { "type": "BlobShadow", "radius": 0.8, "groundHeight": 0.4 } ], "children": [
    { "name": "Body", "transform": { "position": [0, 0.7, 0], "scale": [0.8, 0.7, 0.8] }, "components": [ { "type": "MeshRenderer", "mesh": "capsule", "color": "#FF9F1C" } ] },
    { "name": "Cap", "transform": { "position": [0, 1.45, 0.1], "scale": [0.7, 0.2, 0.8] }, "components": [ { "type": "MeshRenderer", "mesh": "box", "color": "#E63946" } ] } ] },
  { "name": "Player", "components": [ { "type": "BlobShadow", "radius": 1.0, "opacity": 0.45 } ], "children": [
    { "name": "Body", "transform": { "position": [0, 0.75, 0], "scale": [0.9, 0.75, 0.9] }, "components": [ { "type": "MeshRenderer", "mesh": "capsule", "color": "#4D96FF" } ] },
    { "name": "Pack", "transform": { "position": [0, 0.95, -0.42], "scale": [0.6, 0.6, 0.3] }, "components": [ { "type": "MeshRenderer", "mesh": "box", "color": "#2B59C3" } ] },
    { "name": "Stack", "transform": { "position": [0, 1.3, -0.75] }, "children": [
      { "name": "I1", "transform": { "position": [0, 0, 0], "scale": [0.7, 0.28, 0.5] }, "components": [ { "type": "MeshRenderer", "color": "#F7B267" } ] },
      { "name": "I2", "transform": { "position": [0, 0.3, 0], "rotation": [0, 8, 0], "scale": [0.7, 0.28, 0.5] }, "components": [ { "type": "MeshRenderer", "color": "#F4845F" } ] },
      { "name": "I3", "transform": { "position": [0, 0.6, 0], "rotation": [0, -6, 0], "scale": [0.7, 0.28, 0.5] }, "components": [ { "type": "MeshRenderer", "color": "#F7B267" } ] } ] } ] },
  { "name": "MainCamera", "components": [
    { "type": "Camera", "fov": 45, "background": "#8FD0F2" },
    { "type": "CameraFollow", "target": "/Player", "distance": 19, "pitch": 50, "offset": [0, 1, 3] } ] }
] })";

// Draws the demo scene with some of everything the renderer can queue, then judges the picture by
// broad pixel statistics instead of a stored reference image. A second, low camera angle checks
// the sky.
TEST_F(RenderWindow, DemoSceneScreenshotShowsTheGroundTheModelsAndTheirShadows) {
    SceneLoader loader(scene, "/nonexistent");
    loader.LoadSceneText(kDemoScene, "demo.json");
    scene.Frame(1.f / 60);  // the follow camera takes its place

    // A trail behind a flying coin, a few sparkles, a price label and a small HUD.
    std::vector<TrailPoint> trail;
    // t runs from 0 to 1 over the 12 points. The height term 2t(1 - t) is 0 at both ends and 0.5
    // in the middle, which makes an arc, while width and opacity grow from 0 at the tail to 0.3
    // and 1 at the head.
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 11.f;
        trail.push_back({{-6.f + 4.f * t, 1.2f + 2.f * t * (1.f - t), 1.f + t},
                         0.3f * t,
                         Color{1.f, 0.9f, 0.4f, t}});
    }
    renderer().AddTrail(trail);
    const Billboard sparkles[] = {
        {{-1.8f, 1.3f, 3.6f}, glm::vec2(0.6f), 0.f, Color{1, 1, 0.7f, 0.9f}},
        {{-3.0f, 1.2f, 3.0f}, glm::vec2(0.4f), 0.f, Color{1, 1, 0.7f, 0.8f}}};
    renderer().AddBillboards(sparkles, std::nullopt, BlendMode::Additive);
    TextStyle label;
    label.weight = FontWeight::Bold;
    label.pivot = {0.5f, 0.5f};
    label.outlineColor = Color{0.15f, 0.2f, 0.3f, 0.9f};
    label.outlineWidth = 3.f;
    renderer().DrawWorldText({7.5f, 0.3f, 7.5f}, "40", 1.6f, Color::White(), label);
    renderer().DrawWorldText({2.5f, 0.3f, 12.5f}, "150", 1.6f, Color::White(), label);
    ScreenBatch& hud = renderer().screen();
    // Screen coordinates have y pointing up, so the top edge is at the window's height and the HUD
    // offsets from it are negative.
    const glm::vec2 top(0.f, static_cast<float>(size().y));
    hud.FillRect(top + glm::vec2(24, -84), {210, 60}, Color{0.1f, 0.14f, 0.25f, 0.55f});
    const TextureId circle = *renderer().FindTexture("circle");
    // Two circles make a coin with a rim: the second is 8 smaller and moved in by 4, so they share
    // a centre. That centre, 54 below the top, is also the middle of the panel, which runs from 84
    // to 24 below it.
    hud.DrawImage(top + glm::vec2(36, -74), {40, 40}, circle, Color{0.93f, 0.62f, 0.1f, 1.f});
    hud.DrawImage(top + glm::vec2(40, -70), {32, 32}, circle, Color{1.f, 0.79f, 0.24f, 1.f});
    TextStyle counter;
    counter.weight = FontWeight::Bold;
    // With a vertical pivot of 0.5 the text is centred on the given y, so it lines up with the
    // coin at 54 below the top.
    counter.pivot = {0.f, 0.5f};
    hud.DrawText(top + glm::vec2(90, -54), "1,250", 38.f, Color::White(), counter);
    ImageFill gauge;
    gauge.method = ImageFill::Method::Radial360;
    gauge.amount = 0.65f;
    gauge.origin = 2;
    // The dark disc is the gauge's background. The bright one on top is 12 smaller and moved in by
    // 6, which leaves an even border, and is filled to 65 percent.
    hud.DrawImage({size().x - 110.f, size().y - 110.f}, {80, 80}, circle,
                  Color{0.1f, 0.14f, 0.25f, 0.55f});
    hud.DrawImage({size().x - 104.f, size().y - 104.f}, {68, 68}, circle,
                  Color{1.f, 0.84f, 0.3f, 1.f}, gauge);

    const Bitmap image = Draw();
    const std::string path = ScreenshotPath("render_demo.png");
    ASSERT_TRUE(WritePng(path, image));
    // Reading the file back shows that the screenshot on disk can be decoded and has the window's
    // size, not just that writing reported success.
    const auto back = ReadImageFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, size().x);
    EXPECT_EQ(back->height, size().y);

    // Not blank: a spread of brightness, plenty of grass, the player's blue and the coins' gold.
    double sum = 0, sumSq = 0;
    int green = 0, blue = 0, gold = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const glm::u8vec4 p = image.Pixel(x, y);
            const float l = Luma(p);
            sum += l;
            sumSq += l * l;
            // The margins compare channels with each other, so shaded and lit grass both count as
            // green. Gold uses absolute limits, which leave out dark or pale yellows.
            if (p.g > p.r + 20 && p.g > p.b + 20) ++green;
            if (p.b > p.r + 60 && p.b > p.g + 10) ++blue;
            if (p.r > 200 && p.g > 150 && p.b < 110) ++gold;
        }
    }
    const double n = static_cast<double>(image.width) * image.height;
    // The standard deviation comes from the mean of the squares less the square of the mean, so
    // one pass over the image is enough. A frame of one colour gives 0; one that is half 0 and
    // half 40 gives 20, which would just fail the check below.
    const double stddev = std::sqrt(sumSq / n - (sum / n) * (sum / n));
    EXPECT_GT(stddev, 20.0);
    // Green is compared as a share of the frame, at least 30 percent, while blue and gold are
    // pixel counts, as the player and the coins take up little of the picture.
    EXPECT_GT(green / n, 0.3) << "ground colour missing";
    EXPECT_GT(blue, 2000) << "player missing";
    EXPECT_GT(gold, 300) << "coins missing";
    // The scene holds nine blob shadows: three coins, four trees, the worker and the player. More
    // than five of them must be drawn.
    EXPECT_GT(renderer().stats().shadows, 5);
    // The HUD queued above has one rectangle, four images and a text of five characters.
    EXPECT_GT(renderer().stats().screenQuads, 8);

    // Low over the ground: sky above the horizon, distant ground fading into it.
    auto* follow = scene.Find("/MainCamera")->GetComponent<CameraFollow>();
    follow->SetPitch(14.f);
    follow->SetDistance(26.f);
    // No scene.Frame runs between the two pictures, so Snap is what moves the camera to the new
    // pitch and distance.
    follow->Snap();
    const Bitmap low = Draw();
    EXPECT_TRUE(WritePng(ScreenshotPath("render_demo_horizon.png"), low));
    // Bitmap::Pixel counts rows from the top, so row 4 lies just under the upper edge. The At
    // helper takes screen coordinates with y up, where a small y is near the bottom.
    const glm::u8vec4 sky = low.Pixel(low.width / 2, 4);
    EXPECT_GT(sky.b, sky.r + 30);
    EXPECT_GT(sky.b, sky.g);
}

// Takes three pictures from one fixed camera: shadow on the ground, object raised to 5, shadow
// disabled. The last one is the baseline for the same spot, so lighting and ground colour cancel
// out of the comparisons.
TEST_F(RenderWindow, BlobShadowDarkensTheGroundUnderItsObjectLessAsItRises) {
    AddMesh("Ground", "plane", {0, 0, 0}, {40, 1, 40}, "#9BD36A");
    GameObject* marked = scene.CreateGameObject("Marked");  // a shadow with nothing to hide it
    auto* blob = marked->AddComponent<BlobShadow>();
    blob->SetRadius(1.5f);
    blob->SetOpacity(0.5f);
    Camera* cam = AddCamera({0, 10, -8}, {0, 0, 0});
    const Bitmap shadowed = Draw();
    // The camera stays put for the three frames, so these two screen points mark the same ground
    // in each of them.
    const glm::vec2 spot(cam->WorldToScreenPoint({0, 0, 0}));
    const glm::vec2 aside(cam->WorldToScreenPoint({4, 0, 0}));
    marked->transform().SetPosition({0, 5, 0});
    const Bitmap raised = Draw();
    blob->SetEnabled(false);
    const Bitmap bare = Draw();

    const float under = MeanLuma(shadowed, spot, 3), lifted = MeanLuma(raised, spot, 3);
    const float ground = MeanLuma(bare, spot, 3);
    // On the ground the shadow must take away more than a quarter of the brightness. Raised, it
    // must be weaker than that but still darken the spot by more than 2 of 255.
    EXPECT_LT(under, ground * 0.75f);
    EXPECT_LT(under, lifted);
    EXPECT_LT(lifted, ground - 2.f);
    // This point is 4 units from the object and the radius is 1.5, so the shadow must not reach
    // it.
    EXPECT_NEAR(MeanLuma(shadowed, aside, 3), MeanLuma(bare, aside, 3), 1.f);  // soft, but bounded
}

// Counts what the renderer batches and culls. Objects sharing mesh and texture must end up in one
// call even though their colours differ, so colour cannot split a batch.
TEST_F(RenderWindow, SameMeshAndTextureDrawAsOneInstancedCall) {
    AddCamera({0, 30, -30}, {0, 0, 0});
    // A 10 by 10 grid with a spacing of 2, from -9 to 9 in x and z. i % 10 picks the column, i /
    // 10 the row, and the two colours alternate.
    for (int i = 0; i < 100; ++i)
        AddMesh("Box", "box", {float(i % 10) * 2.f - 9.f, 0.5f, float(i / 10) * 2.f - 9.f},
                glm::vec3(1), i % 2 ? "#FF8A80" : "#7FC8F8");
    for (int i = 0; i < 20; ++i)
        AddMesh("Ball", "sphere", {float(i) - 10.f, 3.f, 0.f}, glm::vec3(0.8f), "#FFD166");
    for (int i = 0; i < 10; ++i)
        AddMesh("Belt", "box", {float(i) * 2.f - 10.f, 5.f, 0.f}, glm::vec3(1), "#FFFFFF")
            ->SetTexture("stripes");
    // A hidden mesh appears in neither count below: it is not an instance and not a culled one.
    AddMesh("Hidden", "box", {0, 0, 0}, glm::vec3(1), "#000000")->SetVisible(false);
    AddMesh("Behind", "box", {0, 30, -40}, glm::vec3(1), "#000000");  // behind the camera
    // Scaled by 60, the unit sphere has a radius of 30 around z = 120. Culling by the centre point
    // would drop it; culling must take its extent into account.
    AddMesh("Huge", "sphere", {0, 0, 120}, glm::vec3(60),
            "#FFFFFF");  // centre off screen, edge in view
    // The picture is not needed here; drawing it fills the statistics.
    Draw();
    const RenderStats& s = renderer().stats();
    // Boxes, spheres, textured boxes; the camera looks down past the horizon: no sky to draw.
    EXPECT_EQ(s.drawCalls, 3);
    // 100 boxes, 20 balls, 10 belts and the huge sphere make 131. The one culled object is
    // "Behind".
    EXPECT_EQ(s.meshInstances, 131);
    EXPECT_EQ(s.culled, 1);
    // The 100 plain and 10 striped boxes have 12 triangles apiece, the 21 spheres 24 * 30 = 720,
    // which gives 1320 + 15120 = 16440.
    EXPECT_EQ(s.triangles, 110 * 12 + 21 * 24 * 30);
}

// Tilts an otherwise empty scene's camera down in steps. With no meshes, the sky is the one thing
// that can add a draw call, so the count tells whether it was drawn.
TEST_F(RenderWindow, TheSkyIsDrawnOnlyAboveTheHorizonAndMeetsTheClearBelowIt) {
    GameObject* go = scene.CreateGameObject("Camera");
    Camera* cam = go->AddComponent<Camera>();
    cam->SetBackgroundColor(*Color::FromHex("#3070C0"));
    struct Case {
        float pitch;  // degrees down from level
        bool skyDrawn;
    };
    for (const Case c : {Case{0.f, true}, Case{20.f, true}, Case{60.f, false}, Case{89.f, false}}) {
        // A positive angle about x turns the camera downwards. At 60 and 89 degrees the view lies
        // wholly below the horizon, and clearing the frame is enough.
        go->transform().SetLocalEulerAngles({c.pitch, 0.f, 0.f});
        const Bitmap image = Draw();
        EXPECT_EQ(renderer().stats().drawCalls, c.skyDrawn ? 1 : 0) << c.pitch;
        // Below the horizon every pixel is the horizon colour, drawn or cleared alike.
        const glm::u8vec4 bottom = At(image, {640, 2});
        // Two points far apart on the same low row must match exactly. This holds both for frames
        // where the sky is drawn and for frames that are just cleared.
        EXPECT_EQ(At(image, {20, 2}), bottom) << c.pitch;
        if (c.skyDrawn) {  // the gradient above: towards the sky colour, away from the horizon
            // Near the top edge the gradient must have moved away from the horizon colour; a flat
            // fill would give the same value as the bottom.
            EXPECT_NE(At(image, {640, float(size().y - 2)}), bottom) << c.pitch;
        }
    }
}

TEST_F(RenderWindow, TextureOffsetScrollsTheStripesAndWrapsAfterAPeriod) {
    // Straight down at a belt that fills the view: the built-in stripes repeat every 0.25 in v.
    AddCamera({0, 3, -0.5f}, {0, 0, 0});
    MeshRenderer* belt = AddMesh("Belt", "plane", {0, 0, 0}, {20, 1, 20}, "#FFFFFF");
    belt->SetTexture("stripes");
    // Samples the brightness down the middle column, one row in seven, leaving out 100 rows at
    // both ends. The three frames are sampled at the same rows, so their lists can be compared
    // entry by entry.
    const auto probe = [&](const Bitmap& image) {
        std::vector<float> column;
        for (int y = 100; y < image.height - 100; y += 7)
            column.push_back(Luma(At(image, {image.width / 2.f, float(y)})));
        return column;
    };
    const auto base = probe(Draw());
    // An offset of 0.125 is half a period, which shifts the stripes as far out of step as they can
    // get. 0.25 below is a whole period and must look like no offset.
    belt->SetTextureOffset("_BaseMap", {0.f, 0.125f});
    const auto half = probe(Draw());
    belt->SetTextureOffset({0.f, 0.25f});
    const auto full = probe(Draw());
    float changed = 0.f, wrapped = 0.f;
    // Both values are the largest difference over the samples. So `changed` needs one row that
    // clearly differs, while `wrapped` is a limit that no sampled row may exceed.
    for (std::size_t i = 0; i < base.size(); ++i) {
        changed = std::max(changed, std::abs(base[i] - half[i]));
        wrapped = std::max(wrapped, std::abs(base[i] - full[i]));
    }
    EXPECT_GT(changed, 30.f);
    EXPECT_LT(wrapped, 3.f);
}

// Queues shapes at known places, then tests pixels inside and just outside them. Screen
// coordinates start at the bottom left, and a rectangle is given by its lower left corner and its
// size.
TEST_F(RenderWindow, ScreenBatchFillsRectsImagesAndText) {
    ScreenBatch& ui = renderer().screen();
    ui.FillRect({100, 100}, {50, 50}, Color{1, 0, 0, 1});
    ImageFill radial;
    radial.method = ImageFill::Method::Radial360;
    radial.amount = 0.25f;
    radial.origin = 2;  // from the top, clockwise: the top-right quarter
    // An empty texture id draws plain colour, as the exact green expected below shows. The image
    // spans 400 to 600 by 200 to 400, so its centre is (500, 300) and the probes sit 50 from it in
    // three of the quarters.
    ui.DrawImage({400, 200}, {200, 200}, TextureId{}, Color{0, 1, 0, 1}, radial);
    ImageFill horizontal;
    horizontal.method = ImageFill::Method::Horizontal;
    horizontal.amount = 0.5f;
    // Half of 200 is filled from the left, so blue runs from 700 to 800: the probe at 750 is
    // inside and the one at 850 is not.
    ui.DrawImage({700, 200}, {200, 100}, TextureId{}, Color{0, 0, 1, 1}, horizontal);
    // The returned size of the text is used below to check that the glyphs stay within it.
    const glm::vec2 box = ui.DrawText({900, 500}, "Hello", 48.f, Color::White());
    const Bitmap image = Draw();  // no camera: background and the batch
    // The background is a vertical gradient: compare against its own row at the left edge.
    const auto background = [&](float y) { return At(image, {20, y}); };

    // The shapes are opaque and have no lighting, so the colours are compared exactly. The next
    // probe, at y 160, is 10 above the rectangle's top edge at 150.
    EXPECT_EQ(At(image, {125, 125}), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(At(image, {125, 160}), background(160));
    EXPECT_EQ(At(image, {550, 350}), glm::u8vec4(0, 255, 0, 255));  // top-right
    EXPECT_EQ(At(image, {450, 350}), background(350));              // top-left
    EXPECT_EQ(At(image, {550, 250}), background(250));              // bottom-right
    EXPECT_EQ(At(image, {750, 250}), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(At(image, {850, 250}), background(250));

    int inside = 0, outside = 0;
    // The searched area is larger than the text's box, which starts at (900, 500), so that glyph
    // pixels straying out of the box are found.
    for (int y = 440; y < 620; ++y) {
        for (int x = 860; x < 1140; ++x) {
            const glm::u8vec4 p = At(image, {float(x), float(y)});
            // Counts nearly white pixels alone. The soft edges of the glyphs blend with the
            // background and would blur the count.
            if (p.r < 240 || p.g < 240 || p.b < 240) continue;
            // Two pixels of slack on every side allow for rounding and glyph edges.
            const bool inBox =
                x >= 900 - 2 && x <= 900 + box.x + 2 && y >= 500 - 2 && y <= 500 + box.y + 2;
            (inBox ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    const std::string path = ScreenshotPath("render_screen_batch.png");
    EXPECT_TRUE(WritePng(path, image));
}

TEST_F(RenderWindow, BillboardsFaceTheCameraAndTrailsFollowTheirPoints) {
    // The camera stands to the side and above, so neither shape is seen along a world axis and
    // their positions have to be projected properly.
    Camera* cam = AddCamera({3, 6, -10}, {0, 1, 0});
    const Billboard quad{{0, 1, 0}, {3, 3}, 0.7f, Color{1, 0, 0, 1}};
    renderer().AddBillboards({&quad, 1}, *renderer().FindTexture("white"));
    const TrailPoint trail[] = {{{-4, 3, 2}, 0.6f, Color{0, 1, 0, 1}},
                                {{0, 3.5f, 2}, 0.6f, Color{0, 1, 0, 1}},
                                {{4, 3, 2}, 0.6f, Color{0, 1, 0, 1}}};
    renderer().AddTrail(trail, *renderer().FindTexture("white"));
    const Bitmap image = Draw();
    // The square counts as one and the trail as two: three points make two segments.
    EXPECT_EQ(renderer().stats().billboards, 1 + 2);
    const glm::u8vec4 center = At(image, glm::vec2(cam->WorldToScreenPoint({0, 1, 0})));
    EXPECT_GT(center.r, 200);
    EXPECT_LT(center.g, 40);
    // These are the midpoints of the two segments: halfway from (-4, 3, 2) to (0, 3.5, 2) is (-2,
    // 3.25, 2). Testing there shows that the strip fills the space between its points.
    for (glm::vec3 p : {glm::vec3(-2, 3.25f, 2), glm::vec3(2, 3.25f, 2)}) {
        const glm::u8vec4 q = At(image, glm::vec2(cam->WorldToScreenPoint(p)));
        EXPECT_GT(q.g, 200);
        EXPECT_LT(q.r, 40);
    }
    // The next frame has forgotten them.
    Draw();
    EXPECT_EQ(renderer().stats().billboards, 0);
}

TEST_F(RenderWindow, TransparentMeshesBlendOverWhatIsBehind) {
    Camera* cam = AddCamera({0, 0, -10}, {0, 0, 0});
    AddMesh("Wall", "quad", {0, 0, 5}, {30, 30, 1}, "#0000FF");
    // The hex colour is opaque; the next line replaces it with the same red at an alpha of one
    // half, which makes the mesh transparent.
    MeshRenderer* glass = AddMesh("Glass", "quad", {0, 0, 0}, {4, 4, 1}, "#FF0000");
    glass->SetColor({1, 0, 0, 0.5f});
    const glm::u8vec4 p = At(Draw(), glm::vec2(cam->WorldToScreenPoint({0, 0, 0})));
    // Both colours have to show: an opaque glass would hide the blue of the wall, and a glass that
    // is not drawn would give no red. Neither mesh has any green.
    EXPECT_GT(p.r, 60);
    EXPECT_GT(p.b, 30);
    EXPECT_LT(p.g, 30);
}

TEST_F(RenderWindow, MissingCameraOrMeshIsWarnedOnceAndDrawsNothingElse) {
    // Captures from here to the end of the test, so the count at the end covers all three frames.
    ScopedLogCapture log;
    AddMesh("Teapot", "teapot", {0, 0, 0}, glm::vec3(1), "#FFFFFF");
    Draw();
    // Without a camera the background is still drawn, and that is the single call.
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    AddCamera({0, 2, -5}, {0, 0, 0});
    Draw();
    Draw();
    // Now there is a camera, looking down at about 22 degrees, so the horizon is in view and the
    // sky is the one call. The unknown mesh adds none.
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // The object is met again in every frame, but the warning, which names the mesh and the
    // object, must not be repeated.
    EXPECT_EQ(log->Count("Renderer: no mesh \"teapot\" (Teapot)"), 1);
}

// Pushes F1 presses through the SDL queue and checks three things: the overlay's visibility, that
// the key does not reach the game, and that the picture really changes.
TEST_F(RenderWindow, DebugOverlayTogglesWithF1AndKeepsTheKeyFromTheGame) {
    DebugOverlay overlay(window(), &renderer());
    int panelCalls = 0;
    // The callback stands in for a game's own panel. Counting its calls shows that a visible
    // overlay runs it.
    overlay.AddPanel("Game", [&] { ++panelCalls; });
    for (int i = 0; i < 10; ++i)
        overlay.RecordFrame(0.016f + 0.001f * i);
    // Like Draw, but with the overlay drawn after the scene, so it lies on top, and before
    // ReadPixels, so it is in the picture. The fixture's Draw knows nothing of the overlay.
    const auto frame = [&] {
        window().PollEvents();
        renderer().Render(scene, size());
        overlay.Draw();
        Bitmap image = renderer().ReadPixels();
        window().SwapBuffers();
        return image;
    };
    // Taken while the overlay is still hidden, as the picture to compare against.
    const Bitmap before = frame();
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&press);
    // The list returned is what is left for the game. F1 was the event pushed, and the overlay has
    // kept it, so the list is empty.
    const auto& events = window().PollEvents();
    EXPECT_TRUE(overlay.visible());
    EXPECT_TRUE(events.empty());
    frame();  // ImGui lays its window out on the first frame
    const Bitmap shown = frame();
    EXPECT_GE(panelCalls, 1);
    int differing = 0;
    // Compares 300 by 150 pixels near the top left corner, 45000 in all; more than 5000 must
    // differ. The limit is loose because the panel's exact look and size do not matter.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            if (shown.Pixel(x + 12, y + 12) != before.Pixel(x + 12, y + 12)) ++differing;
    EXPECT_GT(differing, 5000);
    EXPECT_TRUE(WritePng(ScreenshotPath("render_overlay.png"), shown));
    // SDL_PushEvent copies the event, so the same one can be pushed again. The second press
    // switches the overlay off.
    SDL_PushEvent(&press);
    window().PollEvents();
    EXPECT_FALSE(overlay.visible());
}

}  // namespace

// The demo scene under an opaque HUD panel with text, drawn with a render scale and an edge
// smoothing.
class RenderScaleWindow : public RenderWindow {
protected:
    void SetUp() override {
        RenderWindow::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself. Without a display there is nothing to draw with.
        if (IsSkipped()) return;
        SceneLoader loader(scene, "/nonexistent");
        loader.LoadSceneText(kDemoScene, "demo.json");
        // One step of 1/60 second lets the follow camera take its place. No later frame is
        // stepped, so the scene stays still and pictures differ just by scale and smoothing.
        scene.Frame(1.f / 60);
    }
    void TearDown() override {
        // TearDown also runs for skipped tests, where there may be no renderer. Otherwise both
        // settings go back to their defaults here, since the renderer outlives the test and the
        // next one would inherit them.
        if (s_renderer) {
            renderer().SetRenderScale(1.f);
            renderer().SetAntiAliasing(AntiAliasing::None);
        }
        RenderWindow::TearDown();
    }
    // Sets both options before drawing and queues the HUD anew, because a frame uses up what was
    // queued for it. The HUD is the same in every call, which is what allows an exact comparison
    // between frames.
    Bitmap DrawWithHud(float scale, AntiAliasing mode) {
        renderer().SetRenderScale(scale);
        renderer().SetAntiAliasing(mode);
        ScreenBatch& hud = renderer().screen();
        hud.FillRect(kPanel, kPanelSize, Color{0.1f, 0.14f, 0.25f, 1.f});  // opaque: no scene
        hud.DrawText(kPanel + glm::vec2(12, 14), "Coins 1,250", 30.f, Color::White());
        return Draw();
    }
    // Pixels of a rectangle (screen coordinates) that differ between two frames by more
    // than `tolerance` in any channel.
    static int Differing(const Bitmap& a, const Bitmap& b, glm::ivec2 from, glm::ivec2 to,
                         int tolerance) {
        // `from` is included and `to` is not. A square from p - 3 to p + 3 is therefore 6 by 6, or
        // 36 pixels.
        int n = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) {
                // The bytes are widened to signed integers before subtracting. As unsigned bytes,
                // 10 - 20 would wrap around to 246.
                const glm::ivec4 d = glm::abs(glm::ivec4(At(a, glm::vec2(x, y))) -
                                              glm::ivec4(At(b, glm::vec2(x, y))));
                // Adds 1 when the largest of the three channel differences exceeds the tolerance,
                // so a pixel counts once however many channels changed. Alpha is left out.
                n += std::max({d.r, d.g, d.b}) > tolerance;
            }
        return n;
    }
    static constexpr glm::vec2 kPanel{40.f, 40.f}, kPanelSize{260.f, 60.f};
};

TEST_F(RenderScaleWindow, AScaledOrSmoothedSceneKeepsItsContentAndTheUiStaysPixelExact) {
    // The reference picture: full scale and no smoothing. Each case below is compared with it.
    const Bitmap full = DrawWithHud(1.f, AntiAliasing::None);
    EXPECT_EQ(renderer().sceneSize(), size());
    const glm::ivec2 panelFrom(kPanel), panelTo(kPanel + kPanelSize);
    const glm::ivec2 whole(size());
    struct Case {
        const char* name;
        float scale;
        AntiAliasing mode;
    };
    // The first two cases shrink the scene image, the last two keep its size and just smooth
    // edges. "three quarters fxaa" does both, so the two paths are tested together as well.
    const Case cases[] = {{"half", 0.5f, AntiAliasing::None},
                          {"three quarters fxaa", 0.75f, AntiAliasing::Fxaa},
                          {"fxaa", 1.f, AntiAliasing::Fxaa},
                          {"msaa", 1.f, AntiAliasing::Msaa}};
    for (const Case& c : cases) {
        const Bitmap image = DrawWithHud(c.scale, c.mode);
        WritePng(ScreenshotPath(std::string("render_scale_") + c.name + ".png"), image);
        // The scene image is the window's size times the scale.
        EXPECT_EQ(renderer().sceneSize(), glm::ivec2(glm::round(glm::vec2(size()) * c.scale)))
            << c.name;
        // The HUD is drawn at full resolution over the finished scene: every pixel of the
        // panel and its text is what the unscaled frame shows.
        EXPECT_EQ(Differing(full, image, panelFrom, panelTo, 0), 0) << c.name;
        // The scene is all there: away from edges it is the same colour; only the edges
        // (a small part of the frame) change.
        for (glm::vec2 p : {glm::vec2(640, 360), glm::vec2(200, 200), glm::vec2(1000, 250)})
            EXPECT_LE(Differing(full, image, glm::ivec2(p) - 3, glm::ivec2(p) + 3, 12), 2)
                << c.name << " at " << p.x << "," << p.y;
        // The scene's edges must change by more than 24 somewhere, or the setting had no effect.
        // The upper limit, a tenth of the frame, catches an image that is shifted, stretched or
        // wrongly coloured as a whole.
        const int changed = Differing(full, image, {0, 0}, whole, 24);
        EXPECT_GT(changed, 0) << c.name;  // smoothed or scaled: the edges differ
        EXPECT_LT(changed, whole.x * whole.y / 10) << c.name;
    }
}

TEST_F(RenderScaleWindow, TheScaleIsClampedToHalfAndFull) {
    // Pairs of the scale asked for and the scale kept. NaN compares false with everything and can
    // slip through a plain clamp, so it has its own case: it counts as full scale.
    const std::pair<float, float> cases[] = {
        {0.2f, 0.5f}, {0.5f, 0.5f}, {0.8f, 0.8f}, {3.f, 1.f}, {std::nanf(""), 1.f}};
    for (const auto& [asked, kept] : cases) {
        renderer().SetRenderScale(asked);
        EXPECT_FLOAT_EQ(renderer().renderScale(), kept) << asked;
    }
    // Goes past the getter: a frame is drawn to show that the clamped value, not 0.2, sets the
    // size of the scene image.
    renderer().SetRenderScale(0.2f);
    Draw();
    EXPECT_EQ(renderer().sceneSize(), glm::ivec2(glm::round(glm::vec2(size()) * 0.5f)));
}

TEST_F(RenderScaleWindow, TheScenesPipelineSettingsCapTheScale) {
    // The component is changed in place from case to case, so this also shows that the renderer
    // picks up new values while the scene lives.
    auto* settings = scene.CreateGameObject("Pipeline")->AddComponent<RenderPipelineSettings>();
    const glm::vec2 full(size());
    struct Case {
        float own, component;
        bool enabled;
        float drawn;
    };
    // The scale drawn is the smaller of the renderer's own and the component's, but at least 0.5.
    // For 1 and 0.25 the smaller is 0.25, which is raised to 0.5; a disabled component leaves the
    // renderer's own 1.
    const Case cases[] = {{1.f, 0.6f, true, 0.6f},
                          {0.7f, 0.9f, true, 0.7f},  // the smaller wins
                          {1.f, 0.25f, true, 0.5f},  // never below half
                          {1.f, 0.6f, false, 1.f}};  // a disabled one is not read
    for (const Case& c : cases) {
        // The renderer keeps its own scale between frames, so it is set again for each case.
        // TearDown puts it back to 1.
        renderer().SetRenderScale(c.own);
        settings->SetRenderScale(c.component);
        settings->SetEnabled(c.enabled);
        // The component's cap takes effect when the scene is rendered, so a frame has to be drawn
        // before the size is read.
        Draw();
        EXPECT_EQ(renderer().sceneSize(), glm::ivec2(glm::round(full * c.drawn)))
            << c.own << " " << c.component;
    }
}

// A plain opaque rectangle over the whole window (the start-up veil) hides the world, which is
// then not drawn; anything the world could show through keeps it drawn.
TEST_F(RenderWindow, AnOpaqueRectangleOverTheWholeWindowLeavesTheWorldUndrawn) {
    AddCamera({0, 2, -5}, {0, 0, 0});
    AddMesh("Body", "capsule_low", {0, 0, 0}, glm::vec3(2), "#FF9F1C");
    const glm::vec2 whole(size());
    const auto circle = renderer().FindTexture("circle");
    // The texture is dereferenced later in the loop, so the test stops here if it is not found.
    ASSERT_TRUE(circle);
    struct Case {
        const char* name;
        glm::vec2 min, extent;
        float alpha;
        std::optional<TextureId> texture;
        bool worldDrawn;
    };
    // The first two cases hide the world completely. The others each break one condition: a row
    // left open at the top edge, an alpha just below 1, and a texture that is clear outside its
    // circle.
    const Case cases[] = {
        {"the whole window", {0, 0}, whole, 1.f, std::nullopt, false},
        {"beyond the window", {-20, -20}, whole + 40.f, 1.f, std::nullopt, false},
        {"a pixel short", {0, 0}, whole - glm::vec2(0, 1), 1.f, std::nullopt, true},
        {"not quite opaque", {0, 0}, whole, 0.99f, std::nullopt, true},
        {"a texture with clear parts", {0, 0}, whole, 1.f, circle, true},
    };
    const Color veil{0.1f, 0.2f, 0.3f, 1.f};
    for (const Case& c : cases) {
        const Color color{veil.r, veil.g, veil.b, c.alpha};
        if (c.texture)
            renderer().screen().DrawImage(c.min, c.extent, *c.texture, color);
        else
            renderer().screen().FillRect(c.min, c.extent, color);
        // The triangle count of this frame tells whether the world was drawn: 12 * 16 = 192 for
        // the capsule alone, or 0 when the rectangle hides it.
        const Bitmap image = Draw();
        // The coarse capsule: 12 segments, four rings a half sphere.
        EXPECT_EQ(renderer().stats().triangles, c.worldDrawn ? 12 * (2 * 9 - 2) : 0) << c.name;
        // Where the world is drawn it may show through, so pixels are compared just for the two
        // cases in which the rectangle hides it.
        if (c.worldDrawn) continue;
        std::uint8_t bytes[4];
        veil.ToBytes(bytes);
        // The four points are the lower left corner, the middle, the upper right corner and the
        // upper left. The last pixel is at size - 1. They show that the veil itself is still
        // drawn, right to the edges, when the world is left out.
        for (glm::vec2 p :
             {glm::vec2(0, 0), whole * 0.5f, whole - 1.f, glm::vec2(0, whole.y - 1)}) {
            const glm::u8vec4 got = At(image, p);
            // Compares red, green and blue. A difference of 1 is allowed because the colour may be
            // rounded differently on its way to 8 bits.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], bytes[k], 1) << c.name << " at " << p.x << "," << p.y;
        }
    }
}
