#pragma once
// The names under which component types appear in scene files. Registering a type makes it
// loadable (its fields read through its Visit) and clonable with its references remapped:
//
//   RegisterComponent<GroundTile>("GroundTile");
//
// Each module registers its types in one function of its own .cpp file (RegisterUIComponents).

#include "Engine/ComponentType.h"
#include "Engine/HandleRemapper.h"
#include "Engine/JsonReader.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(const std::string& name) {
        ComponentType& type = detail::MutableTypeOf<T>();
        type.name = name;
        if constexpr (Visitable<T, JsonReader>)
            type.read = [](Component& c, JsonReader& r) { static_cast<T&>(c).Visit(r); };
        else
            type.read = [](Component&, JsonReader&) {};
        if constexpr (Visitable<T, HandleRemapper>)
            type.remap = [](Component& c, HandleRemapper& r) { static_cast<T&>(c).Visit(r); };
        m_types[name] = &type;
    }
    // Returns the type registered under that name; none for an unknown name.
    const ComponentType* Find(std::string_view name) const;
    // Returns every registered name, sorted.
    std::vector<std::string> Names() const;

private:
    std::map<std::string, const ComponentType*, std::less<>> m_types;
};

template <class T>
void RegisterComponent(const std::string& name) {
    ComponentRegistry::Instance().Register<T>(name);
}

}  // namespace Engine
