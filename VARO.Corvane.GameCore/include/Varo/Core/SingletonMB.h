#pragma once
// The base of every scene-level manager: one registered instance per concrete type, reached
// through T::Instance().
//
// Rules it keeps:
// - The first registered copy wins. A copy created while another one is registered and alive
//   switches its own object off at once (so none of its Start or Update runs and lookups no
//   longer find it) and destroys that object at the end of the frame. It never registers.
// - The instance is held by handle, so a destroyed manager (or one of a scene that has gone
//   away) reads as none and Instance() looks in the current scene again (at most once a
//   frame while it finds none; a copy that registers itself is found at once).
// - Managers with a creation step of their own call SingletonMB<T>::Awake() first and return
//   when IsDuplicate() is true.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"

namespace Varo::Core {

template <class T>
class SingletonMB : public Engine::Component {
public:
    // Returns the registered instance; when none is registered or it is gone, registers and
    // returns the first active T of the current scene, or none.
    // A scene without one is searched once a frame, not at every call (a whole scene's walk).
    static T* Instance() {
        if (T* registered = s_instance.Get()) return registered;
        s_instance.Reset();
        Engine::Scene* scene = Engine::Scene::Current();
        if (!scene) return nullptr;
        const long long frame = Engine::Time::frameCount();
        if (s_missScene == scene && s_missFrame == frame) return nullptr;
        for (T* candidate : scene->FindObjectsOfType<T>())
            if (!IsGoing(candidate->gameObject())) {
                s_instance = candidate;
                return candidate;
            }
        s_missScene = scene;
        s_missFrame = frame;
        return nullptr;
    }

    // The creation step: registration, or self-removal of a duplicate.
    void Awake() override {
        T* self = static_cast<T*>(this);
        T* registered = s_instance.Get();
        if (registered && registered != self) {
            m_isDuplicate = true;
            Engine::GameObject& go = gameObject();
            scene().Destroy(&go);
            go.SetActive(false);
            return;
        }
        s_instance = self;
        if (m_persistAcrossScene) gameObject().SetParent(nullptr, true);
    }

    // True for a copy that lost to an earlier registered one and is going away.
    bool IsDuplicate() const { return m_isDuplicate; }
    // True when the manager's object is kept when another scene is loaded (set in the scene).
    bool PersistsAcrossScene() const { return m_persistAcrossScene; }

    template <class V>
    void Visit(V& v) {
        v("m_persistAcrossScene", m_persistAcrossScene);
    }

protected:
    // Keep the manager's object alive when another scene is loaded: it is made a root object.
    bool m_persistAcrossScene = false;

private:
    // An object that was asked to be destroyed, itself or through a parent, is not a candidate.
    static bool IsGoing(const Engine::GameObject& go) {
        for (const Engine::GameObject* o = &go; o; o = o->parent())
            if (o->isDestroyPending()) return true;
        return false;
    }

    // `_instance`: one per concrete T.
    inline static Engine::Handle<T> s_instance;
    // The scene and frame of the last search that found none.
    inline static const Engine::Scene* s_missScene = nullptr;
    inline static long long s_missFrame = -1;
    bool m_isDuplicate = false;
};

}  // namespace Varo::Core
