#include "app/DesktopFrontend.h"

#include "Engine/Camera.h"
#include "Engine/CameraFollow.h"
#include "Engine/Device.h"
#include "Engine/EffectsDrawing.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Screen.h"
#include "Engine/UIDrawing.h"
#include "Engine/UISprites.h"
#include "Platform/Haptics.h"
#include "app/AdOverlay.h"
#include "app/DebugPanels.h"
#include "app/ScriptedStick.h"
#include "characters/Player.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace {
constexpr int c_mouseFinger = 0;
constexpr int c_gamepadButtonA = 0;  // SDL's game-controller numbering
// Keys and the gamepad hold the stick this long at a time; held down, they renew it.
constexpr double c_stickRenewSeconds = 0.1;
// A smaller deflection (a resting gamepad stick) is no input.
constexpr float c_stickDeadZone = 0.05f;
}  // namespace

DesktopFrontend::DesktopFrontend(Engine::Scene& scene) : m_scene(scene) {}

DesktopFrontend::~DesktopFrontend() {
    Platform::Haptics::SetOutput({});
    m_overlay.reset();
    if (m_window.isOpen()) m_renderer.Shutdown();
    m_window.Destroy();
}

bool DesktopFrontend::Open(std::string& reason, int width, int height) {
    if (!Engine::Window::HasDisplay(&reason)) return false;
    Engine::WindowSettings settings;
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
    AddAdOverlay(*m_overlay);
    const glm::ivec2 size = m_window.drawableSize();
    Engine::Screen::SetResolution(size.x, size.y);
    m_window.SetEventCallback([this](const Engine::WindowEvent& e) { OnEvent(e); });
    // Haptics drive the gamepad's rumble when there is one that can.
    Platform::Haptics::SetOutput([this](const Platform::HapticEntry& entry) {
        const float strength = entry.intensity;
        const float seconds = entry.duration > 0.f ? entry.duration : 0.08f;
        m_window.Rumble(strength * (1.f - entry.sharpness * 0.5f), strength * entry.sharpness,
                        seconds);
    });
    RegisterSprites();
    EnsureCamera();
    return true;
}

void DesktopFrontend::RegisterSprites() {
    // "UISprites": sprite name -> { "texture": name known to the renderer, "color": "#RRGGBB" }.
    const nlohmann::json* sprites = Engine::Resources::LoadJson("UISprites");
    if (!sprites || !sprites->is_object()) return;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        Engine::UISprite sprite;
        if (!it->is_object()) continue;
        sprite.texture = it->value("texture", std::string("white"));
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
    if (Player* player = m_scene.FindObjectOfType<Player>())
        follow->SetTarget(&player->gameObject());
}

void DesktopFrontend::OnEvent(const Engine::WindowEvent& e) {
    using T = Engine::WindowEventType;
    switch (e.type) {
        case T::Quit:
            if (!m_quit) m_scene.SendApplicationQuit();
            m_quit = true;
            break;
        case T::FocusLost:
            m_scene.SendApplicationPause(true);
            break;
        case T::FocusGained:
            m_scene.SendApplicationPause(false);
            break;
        case T::Resized:
            Engine::Screen::SetResolution(e.size.x, e.size.y);
            break;
        case T::MouseButton:
            Engine::Input::FeedMouseButton(e.button, e.down);
            Engine::Input::FeedMousePosition(e.position);
            if (e.button == 0) {
                Engine::Input::FeedTouch(c_mouseFinger, e.down ? "down" : "up", e.position);
                m_mouseDown = e.down;
            }
            break;
        case T::MouseMotion:
            Engine::Input::FeedMousePosition(e.position);
            if (m_mouseDown) Engine::Input::FeedTouch(c_mouseFinger, "move", e.position);
            break;
        case T::Touch: {
            const int finger = static_cast<int>(e.fingerId % 1000) + 1;
            const char* phase = e.phase == Engine::WindowTouchPhase::Began   ? "down"
                                : e.phase == Engine::WindowTouchPhase::Moved ? "move"
                                                                             : "up";
            Engine::Input::FeedTouch(finger, phase, e.position);
            break;
        }
        case T::Key: {
            if (e.repeat) break;
            const std::string_view key = e.keyName;
            if (key == "F1") {
                if (e.down && m_overlay) m_overlay->Toggle();
                break;
            }
            if (key == "W" || key == "Up") m_up = e.down;
            if (key == "S" || key == "Down") m_down = e.down;
            if (key == "A" || key == "Left") m_left = e.down;
            if (key == "D" || key == "Right") m_right = e.down;
            Engine::Input::FeedKey(std::string(key), e.down);
            break;
        }
        case T::GamepadStick:
            m_padStick = e.stick;
            break;
        case T::GamepadButton:
            // The A button reads as a key, so that screens can take it as a confirm.
            if (e.button == c_gamepadButtonA) Engine::Input::FeedKey("Gamepad A", e.down);
            break;
        case T::GamepadAdded:
        case T::GamepadRemoved: {
            const bool rumble = m_window.hasRumble();
            Platform::Haptics::SetDeviceSupportsHaptics(rumble);
            Engine::Device::SetSupportsVibration(rumble);
            break;
        }
        default:
            break;
    }
}

void DesktopFrontend::FeedStick() {
    glm::vec2 dir(static_cast<float>(m_right) - static_cast<float>(m_left),
                  static_cast<float>(m_up) - static_cast<float>(m_down));
    if (glm::length(dir) > 1.f) dir = glm::normalize(dir);
    if (glm::length(m_padStick) > glm::length(dir)) dir = m_padStick;
    if (glm::length(dir) < c_stickDeadZone) return;
    if (auto* stick = m_scene.GetSystem<ScriptedStick>()) stick->Hold(dir, c_stickRenewSeconds);
}

bool DesktopFrontend::PumpEvents() {
    m_window.PollEvents();
    if (!m_quit) FeedStick();
    return !m_quit;
}

void DesktopFrontend::Draw() {
    const glm::ivec2 size = m_window.drawableSize();
    Engine::DrawEffects(m_scene, m_renderer);
    Engine::DrawUI(m_scene, m_renderer);
    m_renderer.Render(m_scene, size);
    if (m_overlay) m_overlay->Draw();
}

void DesktopFrontend::Present(float frameSeconds) {
    m_frames.Add(frameSeconds);
    if (m_overlay) m_overlay->RecordFrame(frameSeconds);
    Draw();
    m_window.SwapBuffers();
}

bool DesktopFrontend::Screenshot(const std::string& path) {
    Draw();
    const bool ok = m_renderer.Screenshot(path);
    m_window.SwapBuffers();
    if (!ok) Engine::Log::Error("cannot write the screenshot " + path);
    return ok;
}
