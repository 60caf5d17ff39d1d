/*
 * Connects one scene to one window in both directions. On the way in, PumpEvents polls the window,
 * whose callback runs OnEvent; that feeds the engine's process-wide input state or sends the scene
 * a pause or quit notice. On the way out, Present and Screenshot share Draw, which hands the scene
 * to the renderer and puts the debug overlay on top. PrepareScene may run before any window
 * exists, so the scene's first frame can go ahead of Open. Pumping and drawing need an Open that
 * succeeded.
 */
#include "app/DesktopFrontend.h"

#include "Engine/AudioEngine.h"
#include "Engine/Camera.h"
#include "Engine/CameraFollow.h"
#include "Engine/Canvas.h"
#include "Engine/Device.h"
#include "Engine/EffectsDrawing.h"
#include "Engine/Image.h"
#include "Engine/Input.h"
#include "Engine/KeyBindings.h"
#include "Engine/Label.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Screen.h"
#include "Engine/Text.h"
#include "Engine/UIDrawing.h"
#include "Engine/UIRect.h"
#include "Engine/UISprites.h"
#include "Platform/Haptics.h"
#include "app/AdOverlay.h"
#include "app/DebugPanels.h"
#include "characters/Player.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace {
// The mouse keeps touch slot 0 for itself; real fingers are numbered from 1 in OnEvent.
constexpr int c_mouseFinger = 0;
constexpr int c_gamepadButtonA = 0;  // SDL's game-controller numbering

// Whether the key is one the binding table gives to the action.
bool IsBound(Engine::Key key, Engine::KeyBindings::Action action) {
    // The search covers the whole table, so an action listed in several rows answers to each of
    // their keys.
    for (const auto& b : Engine::KeyBindings::Table())
        if (b.action == action && b.key == key) return true;
    return false;
}
}  // namespace

// Only the reference is kept, so the scene must outlive this object.
DesktopFrontend::DesktopFrontend(Engine::Scene& scene) : m_scene(scene) {}

DesktopFrontend::~DesktopFrontend() {
    // The output set in Open captures this object but is held outside it, so it is replaced before
    // the members go.
    Platform::Haptics::SetOutput({});
    Engine::KeyBindings::SetDebugKeysEnabled(false);
    // The overlay was built on the window and the renderer and has to go before either of them.
    m_overlay.reset();
    // The renderer shuts down while its window still exists. A run that never got a window has
    // nothing to shut down.
    if (m_window.isOpen()) m_renderer.Shutdown();
    m_window.Destroy();
}

bool DesktopFrontend::CheckDisplay(std::string& reason) {
    // A failed check leaves the flag false, so a later Open asks again instead of trusting an old
    // answer.
    m_displayChecked = Engine::Window::HasDisplay(&reason);
    return m_displayChecked;
}

void DesktopFrontend::PrepareScene() {
    // Open calls this as well, so the flag turns the second call into a no-op when the caller has
    // prepared the scene early.
    if (m_scenePrepared) return;
    m_scenePrepared = true;
    RegisterSprites();
    EnsureCamera();
}

bool DesktopFrontend::Open(std::string& reason, int width, int height) {
    // A second display check would restart SDL's video, which costs more than the first.
    if (!m_displayChecked && !CheckDisplay(reason)) return false;
    Engine::WindowSettings settings;
    // Both sides must be positive to count: 800 by 0 leaves the default width and height in place.
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
    if (!m_window.Create(settings)) {
        reason = m_window.lastError();
        return false;
    }
    if (!m_renderer.Init()) {
        reason = "the renderer could not start (see the log)";
        return false;
    }
    m_overlay = std::make_unique<Engine::DebugOverlay>(m_window, &m_renderer);
    AddGameDebugPanels(*m_overlay, m_scene);
    // The development shortcuts answer only while the overlay is open, however it was opened
    // (its own F1 keeps the key from the game).
    m_overlay->OnVisibilityChanged(
        [](bool visible) { Engine::KeyBindings::SetDebugKeysEnabled(visible); });
    AddAdOverlay(*m_overlay);
    const glm::ivec2 size = m_window.drawableSize();
    // The engine's screen size is set from the real drawable here, because Resized events only
    // report later changes.
    Engine::Screen::SetResolution(size.x, size.y);
    m_window.SetEventCallback([this](const Engine::WindowEvent& e) { OnEvent(e); });
    // Haptics drive the gamepad's rumble when there is one that can.
    Platform::Haptics::SetOutput([this](const Platform::HapticEntry& entry) {
        const float strength = entry.intensity;
        // An entry without a positive duration still has to be felt, so it gets 0.08 seconds.
        const float seconds = entry.duration > 0.f ? entry.duration : 0.08f;
        // Sharpness moves strength from the first value to the second. Intensity 0.8 with
        // sharpness 0.5 gives 0.8 * 0.75 = 0.6 and 0.8 * 0.5 = 0.4; sharpness 0 leaves the second
        // at zero.
        m_window.Rumble(strength * (1.f - entry.sharpness * 0.5f), strength * entry.sharpness,
                        seconds);
    });
    PrepareScene();
    return true;
}

void DesktopFrontend::ShowNotice(const std::string& text) {
    m_window.SetTitle("Idle Arcade - " + text);
    // A band along the bottom of the screen, over everything else.
    Engine::GameObject* root = m_scene.CreateGameObject("Notice");
    root->AddComponent<Engine::Canvas>()->SetSortingOrder(1000);
    Engine::GameObject* band = m_scene.CreateGameObject("Band", root);
    auto* rect = band->AddComponent<Engine::UIRect>();
    // The anchors span the bottom edge, so the zero width delta below means full width, and the
    // pivot at the bottom makes the 60 units of height grow upwards.
    rect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
    rect->SetPivot({0.5f, 0.f});
    rect->SetSizeDelta({0.f, 60.f});
    band->AddComponent<Engine::Image>()->SetColor({0.55f, 0.08f, 0.08f, 0.9f});
    Engine::GameObject* caption = m_scene.CreateGameObject("Text", band);
    caption->AddComponent<Engine::UIRect>()->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    auto* label = caption->AddComponent<Engine::Label>();
    label->SetText(text);
    // The text can carry a store's error message, which must show as written and not be read as
    // markup.
    label->SetRichText(false);
    label->SetFontSize(26.f);
    label->SetAlignment(Engine::TextAlignment::Center);
}

void DesktopFrontend::RegisterSprites() {
    // "UISprites": sprite name -> { "texture": name known to the renderer, "color": "#RRGGBB" }.
    const nlohmann::json* sprites = Engine::Resources::LoadJson("UISprites");
    // Without a usable sprite table nothing is registered and the start goes on.
    if (!sprites || !sprites->is_object()) return;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        Engine::UISprite sprite;
        // One malformed entry is skipped without losing the others.
        if (!it->is_object()) continue;
        sprite.texture = it->value("texture", std::string("white"));
        // A colour that does not parse leaves the sprite's own default colour.
        if (auto c = Engine::Color::FromHex(it->value("color", std::string("#FFFFFF"))))
            sprite.color = *c;
        Engine::UISprites::Register(it.key(), sprite);
    }
}

void DesktopFrontend::EnsureCamera() {
    if (Engine::Camera::FindMain(m_scene)) return;
    // A scene without its own camera gets one that follows the player from behind.
    Engine::GameObject* go = m_scene.CreateGameObject("Main Camera");
    go->AddComponent<Engine::Camera>();
    auto* follow = go->AddComponent<Engine::CameraFollow>();
    // Needs the scene's objects to be loaded already; with no player the camera stays without a
    // target.
    if (Player* player = m_scene.FindObjectOfType<Player>())
        follow->SetTarget(&player->gameObject());
}

void DesktopFrontend::OnEvent(const Engine::WindowEvent& e) {
    using T = Engine::WindowEventType;
    switch (e.type) {
        case T::Quit:
            // The flag is tested before it is set, so a repeated Quit event sends no second
            // notice.
            if (!m_quit) m_scene.SendApplicationQuit();
            m_quit = true;
            break;
        // As a phone does with an app in the background: the game is told (it saves), and its
        // frames stop until the window is in front again.
        case T::FocusLost:
            if (auto* audio = Engine::AudioEngine::Current())
                audio->SetMuted(Engine::AudioMute::FocusLost, true);
            // The scene hears only changes of state: a second FocusLost sends nothing, nor does a
            // FocusGained that follows no loss.
            if (!m_paused) m_scene.SendApplicationPause(true);
            m_paused = true;
            break;
        case T::FocusGained:
            if (auto* audio = Engine::AudioEngine::Current())
                audio->SetMuted(Engine::AudioMute::FocusLost, false);
            if (m_paused) m_scene.SendApplicationPause(false);
            m_paused = false;
            break;
        case T::Resized:
            Engine::Screen::SetResolution(e.size.x, e.size.y);
            break;
        case T::MouseButton:
            Engine::Input::FeedMouseButton(e.button, e.down);
            Engine::Input::FeedMousePosition(e.position);
            if (e.button == 0) {
                Engine::Input::FeedTouch(
                    c_mouseFinger, e.down ? Engine::TouchPhase::Began : Engine::TouchPhase::Ended,
                    e.position);
                // Remembered so that motion counts as a dragging finger only between press and
                // release; plain hovering moves the pointer alone.
                m_mouseDown = e.down;
            }
            break;
        case T::MouseMotion:
            Engine::Input::FeedMousePosition(e.position);
            if (m_mouseDown)
                Engine::Input::FeedTouch(c_mouseFinger, Engine::TouchPhase::Moved, e.position);
            break;
        case T::Touch: {
            // Folds the window's id into a small number: 2005 becomes 6. The added 1 keeps an id
            // such as 3000 off slot 0, the mouse's.
            const int finger = static_cast<int>(e.fingerId % 1000) + 1;
            // Any phase other than Began or Moved ends the touch, so a finger cannot stay down
            // after an unusual end.
            const Engine::TouchPhase phase =
                e.phase == Engine::WindowTouchPhase::Began   ? Engine::TouchPhase::Began
                : e.phase == Engine::WindowTouchPhase::Moved ? Engine::TouchPhase::Moved
                                                             : Engine::TouchPhase::Ended;
            Engine::Input::FeedTouch(finger, phase, e.position);
            break;
        }
        case T::Key: {
            // Auto-repeat is dropped, so holding the overlay key toggles it once and the game sees
            // a single press.
            if (e.repeat) break;
            const Engine::Key key = e.key;
            // Press and release are both kept from the game, which would otherwise get a release
            // without its press.
            if (IsBound(key, Engine::KeyBindings::Action::DebugOverlay)) {
                if (e.down && m_overlay) m_overlay->Toggle();
                break;
            }
            // The move keys reach the stick through the input layer's keyboard source.
            Engine::Input::FeedKey(key, e.down);
            break;
        }
        case T::GamepadStick:
            Engine::Input::FeedStick(Engine::StickSource::Gamepad, e.stick);
            break;
        case T::GamepadButton:
            // The A button reads as a key, so that screens can take it as a confirm.
            if (e.button == c_gamepadButtonA) Engine::Input::FeedKey(Engine::Key::GamepadA, e.down);
            break;
        case T::GamepadAdded:
        case T::GamepadRemoved: {
            // The window is asked afresh instead of going by the event, since another gamepad may
            // remain after one is removed.
            const bool rumble = m_window.hasRumble();
            Platform::Haptics::SetDeviceSupportsHaptics(rumble);
            Engine::Device::SetSupportsVibration(rumble);
            break;
        }
        default:
            break;
    }
}

bool DesktopFrontend::PumpEvents() {
    // OnEvent runs inside this call, so a close request is already in the flag when it is
    // returned.
    m_window.PollEvents();
    return !m_quit;
}

void DesktopFrontend::Draw() {
    // Read again for each picture, so a resized window is drawn at its new size.
    const glm::ivec2 size = m_window.drawableSize();
    // Effects and UI are passed to the renderer before Render, which needs them for this same
    // picture.
    Engine::DrawEffects(m_scene, m_renderer);
    Engine::DrawUI(m_scene, m_renderer);
    m_renderer.Render(m_scene, size);
    if (m_overlay) m_overlay->Draw();
}

void DesktopFrontend::Present(float frameSeconds) {
    m_frames.Add(frameSeconds);
    // Recorded before drawing, so the overlay's figures include the frame time just passed in.
    if (m_overlay) m_overlay->RecordFrame(frameSeconds);
    Draw();
    m_window.SwapBuffers();
}

bool DesktopFrontend::Screenshot(const std::string& path) {
    Draw();
    // The picture is read while it is still in the back buffer, which need not keep its content
    // after a swap. An open overlay is part of it.
    const bool ok = m_renderer.Screenshot(path);
    // The swap happens even when writing failed, so the window still shows the frame; the frame
    // statistics are left untouched.
    m_window.SwapBuffers();
    if (!ok) Engine::Log::Error("cannot write the screenshot " + path);
    return ok;
}
