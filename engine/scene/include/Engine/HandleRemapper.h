#pragma once
// Points the object references of a copied subtree at the copy: cloning walks every copied
// component's fields through its Visit and remaps the handles it finds.

#include "Engine/ComponentType.h"
#include "Engine/FieldTraits.h"
#include "Engine/Object.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// The map pairs each original's id with its copy's, sorted by original index.
class HandleRemapper {
public:
    explicit HandleRemapper(const std::vector<std::pair<ObjectId, ObjectId>>& map) : m_map(map) {}

    template <class T>
    void operator()(std::string_view, T& field) {
        Remap(field);
    }

    template <class T>
    void Remap(T& field) {
        if constexpr (IsHandle<T>::value) {
            const ObjectId id = field.Id();
            auto it = std::lower_bound(m_map.begin(), m_map.end(), id.index,
                                       [](const std::pair<ObjectId, ObjectId>& e, std::uint32_t i) {
                                           return e.first.index < i;
                                       });
            if (it != m_map.end() && it->first == id) field.SetId(it->second);
        } else if constexpr (IsVector<T>::value) {
            for (auto& e : field)
                Remap(e);
        } else if constexpr (Visitable<T, HandleRemapper>) {
            field.Visit(*this);
        }
    }

private:
    const std::vector<std::pair<ObjectId, ObjectId>>& m_map;
};

}  // namespace Engine
