#pragma once
// The scene's tweens: a flat pool of slots stepped once per frame after Update and the
// sequences (SceneSystem::OnPostUpdate). Rules it keeps:
//   - a warm pool allocates nothing per tween or per frame;
//   - a tween created during a frame first advances on the next frame;
//   - tweens run in creation order, so the newest tween of a property wins;
//   - a tween whose target object is gone ends silently (no completion call); deactivating the
//     target does not stop it;
//   - user setters only run while the target lives, so they may hold plain references to it.
// Game code goes through the Tweens:: helpers (Tweens.h); this is their back end.

#include "Engine/Ease.h"
#include "Engine/Object.h"
#include "Engine/SceneSystem.h"
#include "Engine/SlotTable.h"
#include "Engine/Tween.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Scene;

enum class TweenValueKind : std::uint8_t { Float, Vec2, Vec3, Quat, Color };
// Transform properties are written directly; Custom goes through the definition's setter.
enum class TweenProperty : std::uint8_t {
    Custom,
    Position,
    LocalPosition,
    LocalScale,
    Rotation,
    LocalRotation
};
enum class TweenMode : std::uint8_t { To, Punch };

// What a tween animates. Values travel packed in a vec4 (quaternions as x, y, z, w).
struct TweenDef {
    ObjectId target;  // a GameObject for transform properties
    TweenProperty property = TweenProperty::Custom;
    TweenValueKind kind = TweenValueKind::Float;
    TweenMode mode = TweenMode::To;
    glm::vec4 end{0.f};  // the end value, or the punch vector
    float duration = 0.f;
    int vibrato = 10;        // punch: swings before it settles, at least 1
    float elasticity = 1.f;  // punch: 0 never swings back past the start, 1 swings back fully
    std::function<glm::vec4()> get;             // Custom: reads the start value
    std::function<void(const glm::vec4&)> set;  // Custom: writes a value
};

class TweenSystem : public SceneSystem {
public:
    SystemSlot Placement() const override { return SystemSlot::Tweens; }
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Returns the scene's tween system, adding it on first use.
    static TweenSystem& Of(Scene& scene);

    // Starts a tween; its start value is read when it begins (after any delay).
    Tween Start(TweenDef def);
    // Kills every tween of that target; with complete, each jumps to its end and completes.
    // Returns how many were killed.
    int Kill(ObjectId target, bool complete = false);
    // True when some tween of that target is waiting or running.
    bool IsTweening(ObjectId target) const;
    // Number of tweens waiting or running.
    int ActiveCount() const;
    // Grows the pool ahead of time.
    void Reserve(int count);

    void OnPostUpdate() override;

private:
    friend class Tween;

    // Dead: killed, its handles stale, its index still in the active list until the next step
    // releases it (only then may the index be handed out again).
    enum class SlotState : std::uint8_t { Free, Live, Dead };
    struct Slot {
        SlotState state = SlotState::Free;
        TweenProperty property = TweenProperty::Custom;
        TweenValueKind kind = TweenValueKind::Float;
        TweenMode mode = TweenMode::To;
        Ease ease = Ease::OutQuad;
        bool realTime = false;
        bool started = false;
        ObjectId target;
        long long bornFrame = 0;
        float duration = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        int vibrato = 10;
        float elasticity = 1.f;
        glm::vec4 start{0.f};
        glm::vec4 end{0.f};
        std::function<glm::vec4()> get;
        std::function<void(const glm::vec4&)> set;
        std::function<void()> onComplete;
    };
    // Slots live in fixed-size chunks so that their addresses survive the pool growing while
    // user code (a setter or a completion call) starts new tweens.
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    Slot& SlotAt(std::uint32_t index) const {
        return m_chunks[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    static TweenSystem* FindBySerial(std::uint32_t serial);
    Slot* Resolve(const Tween& handle) const;
    std::uint32_t Acquire();
    void Release(std::uint32_t index);
    void Step(float gameSeconds, float realSeconds, long long frame);
    void KillSlot(Slot& slot, bool complete);
    void Begin(Slot& slot, Object& target);
    glm::vec4 ValueAt(const Slot& slot, float progress) const;
    void Write(Slot& slot, Object& target, const glm::vec4& value);
    glm::vec4 Read(Slot& slot, Object& target);

    std::uint32_t m_serial;
    SlotTable<> m_ids;  // the handles; the slots themselves live in the chunks, by index
    std::vector<std::unique_ptr<Slot[]>> m_chunks;
    std::uint32_t m_slotCount = 0;        // slots the chunks hold
    std::vector<std::uint32_t> m_active;  // in creation order
    int m_liveCount = 0;
};

}  // namespace Engine
