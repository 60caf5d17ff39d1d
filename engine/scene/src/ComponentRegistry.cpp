#include "Engine/ComponentRegistry.h"

namespace Engine {

std::vector<const void*>& detail::FieldScratch() {
    static std::vector<const void*> scratch;
    return scratch;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : m_types)
        names.push_back(name);
    return names;
}

}  // namespace Engine
