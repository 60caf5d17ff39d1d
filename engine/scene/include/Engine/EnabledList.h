#pragma once
// The components of one type that are between their OnEnable and their OnDisable, in every
// scene, in the order they came (main thread only). A component that wants to be found
// without a walk of the scene joins in OnEnable and leaves in OnDisable and in its destructor;
// readers filter by scene where several may live.
//
//     void Coin::OnEnable() { Engine::EnabledList<Coin>::Join(this); }
//     void Coin::OnDisable() { Engine::EnabledList<Coin>::Leave(this); }
//     Coin::~Coin() { Engine::EnabledList<Coin>::Leave(this); }

#include <algorithm>
#include <vector>

namespace Engine {

template <class T>
class EnabledList {
public:
    static const std::vector<T*>& Items() { return List(); }

    // Joining twice keeps one entry, at the end.
    static void Join(T* item) {
        Leave(item);
        List().push_back(item);
    }

    static void Leave(const T* item) {
        auto& list = List();
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace Engine
