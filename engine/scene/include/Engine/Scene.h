#pragma once
// The scene: root objects, templates, the per-frame lists of components, the sequence
// scheduler and the engine systems. Its frame runs, in order: fixed physics steps, input,
// Start of new components, Update, sequences, tweens and other post-update systems,
// LateUpdate, end-of-frame waits, then destruction of what was destroyed during the frame.

#include "Engine/FixedStepAccumulator.h"
#include "Engine/GameObject.h"
#include "Engine/SceneSystem.h"
#include "Engine/SequenceScheduler.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene being played, for lookups that have no object at hand (singletons).
    static Scene* Current();
    static void SetCurrent(Scene* scene);

    // Objects.
    // Creates an active root (or child of parent) object; its components come with AddComponent.
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Copies an object with its subtree and every component's fields; references inside the
    // copied subtree point into the copy. The copy is named "<name>(Clone)" and becomes active
    // (with Awake / OnEnable inside this call) when the original was active itself.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr);
    // Copies a subtree without attaching or waking it (loaders).
    std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
    // Deferred destruction, at the end of the frame; the object is found until then.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destruction at once (loading, pools). Not for an object whose code is running.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    // Finds an object by path from the scene root ("/World/Room1/Tiles/T03" or "World/Room1").
    GameObject* Find(std::string_view path) const;
    // The first component of that type on an active object, depth first over the roots.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : m_roots)
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : m_roots)
            root->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Templates: objects kept outside the scene, cloned with Instantiate.
    GameObject* AddTemplate(const std::string& name, std::unique_ptr<GameObject> root);
    GameObject* FindTemplate(std::string_view name) const;
    // Builds an object for a template (the loader's use); it is attached with AddTemplate.
    std::unique_ptr<GameObject> NewDetachedObject(std::string name);
    // Attaches a detached subtree as a root (or under parent) and activates it when active.
    GameObject* AttachRoot(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);

    // Runs one frame that lasted realSeconds.
    void Frame(float realSeconds);
    // How the frame hands over completions of outside services (MainThread). By default it
    // runs the callbacks waiting at its start, once: whatever they post waits for the next
    // frame, a fixed rhythm of one link of a chain of completions per frame (headless runs
    // and tests count on it). Prompt delivery runs them at the frame's start and again at its
    // end, each time until nothing due is left (at most c_promptRounds rounds), so that a
    // chain answered at once (a boot step completes, the next asks and is answered) runs
    // through within the frame instead of costing a shown frame per link.
    void SetPromptCompletions(bool prompt) { m_promptCompletions = prompt; }
    static constexpr int c_promptRounds = 16;
    // Application notices, to every component of active objects.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    SequenceScheduler& Sequences() { return m_sequences; }

    // Adds a system, listed under the phases whose hooks T overrides, at its slot
    // (SceneSystem.h).
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        using S = SceneSystem;
        if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (S::*)(float)>)
            ListUnder(FramePhase::FixedStep, ref);
        if constexpr (!std::is_same_v<decltype(&T::OnPreUpdate), void (S::*)()>)
            ListUnder(FramePhase::PreUpdate, ref);
        if constexpr (!std::is_same_v<decltype(&T::OnPostUpdate), void (S::*)()>)
            ListUnder(FramePhase::PostUpdate, ref);
        if constexpr (!std::is_same_v<decltype(&T::OnEndOfFrame), void (S::*)()>)
            ListUnder(FramePhase::EndOfFrame, ref);
        m_systemsByType.push_back({SystemKey<T>(), &ref});
        m_systems.push_back(std::move(system));
        return ref;
    }
    // The system of exactly type T, or null: a lookup by type, no cast.
    template <class T>
    T* GetSystem() const {
        for (const auto& [key, system] : m_systemsByType)
            if (key == SystemKey<T>()) return static_cast<T*>(system);
        return nullptr;
    }
    // The systems a phase calls, in their order.
    const std::vector<SceneSystem*>& SystemsOf(FramePhase phase) const {
        return m_phaseSystems[static_cast<std::size_t>(phase)];
    }

    // Number of components in the per-frame lists (tests, benchmarks).
    std::size_t UpdateListSize() const { return m_updaters.size() - m_updateHoles; }

private:
    friend class GameObject;
    friend class Component;

    // Lifecycle plumbing.
    void Activate(GameObject& root);
    void Deactivate(GameObject& root);
    void AwakeAndEnable(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void AddToUpdateLists(Component& c);
    void RemoveFromUpdateLists(Component& c);
    void RunPendingStarts();
    void CompactUpdateLists();
    void FlushDestroyQueue();
    void TearDownComponent(Component& c);
    void TearDown(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);
    std::unique_ptr<GameObject> CloneTree(const GameObject& original,
                                          std::vector<std::pair<ObjectId, ObjectId>>& map);
    std::vector<GameObject*>& Scratch();
    void ReleaseScratch();

    template <class T>
    static const void* SystemKey() {
        static const char key = 0;
        return &key;
    }
    void ListUnder(FramePhase phase, SceneSystem& system);

    std::vector<std::unique_ptr<SceneSystem>> m_systems;
    std::vector<std::pair<const void*, SceneSystem*>> m_systemsByType;
    std::array<std::vector<SceneSystem*>, 4> m_phaseSystems;
    SequenceScheduler m_sequences;
    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> m_templates;

    std::vector<Component*> m_updaters;
    std::vector<Component*> m_lateUpdaters;
    std::size_t m_updateHoles = 0;
    std::size_t m_lateUpdateHoles = 0;
    int m_iterating = 0;
    std::vector<ObjectId> m_pendingStart;
    std::vector<ObjectId> m_startScratch;
    std::vector<ObjectId> m_destroyQueue;
    std::vector<ObjectId> m_destroyScratch;
    // A deque: a nested activation (an Awake that clones) adds a level without moving the
    // lists of the levels still being walked.
    std::deque<std::vector<GameObject*>> m_scratch;
    int m_scratchDepth = 0;
    FixedStepAccumulator m_fixedSteps;
    bool m_tearingDown = false;
    bool m_promptCompletions = false;
    void DeliverCompletions(bool frameStart);
};

}  // namespace Engine
