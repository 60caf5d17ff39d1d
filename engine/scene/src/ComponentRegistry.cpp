/*
 * Looks up component types by name and caches, per type, the answers to "is this a T".
 * NextComponentLookupId hands out query ids from 0 upward, and LearnIsA uses them as indexes into
 * the type's m_isA table.
 */
#include "Engine/ComponentRegistry.h"

namespace Engine {

std::vector<const void*>& detail::FieldScratch() {
    static std::vector<const void*> scratch;
    return scratch;
}

int detail::NextComponentLookupId() {
    static int next = 0;
    return next++;
}

bool ComponentType::LearnIsA(int query, const Component& component,
                             bool (*test)(const Component&)) const {
    // Query 5 on a table of 2 entries grows it to 6, leaving entries 2 to 4 kUnknown until they
    // are asked.
    if (static_cast<std::size_t>(query) >= m_isA.size())
        m_isA.resize(static_cast<std::size_t>(query) + 1, kUnknown);
    const bool yes = test(component);
    m_isA[static_cast<std::size_t>(query)] = yes ? kYes : kNo;
    return yes;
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
