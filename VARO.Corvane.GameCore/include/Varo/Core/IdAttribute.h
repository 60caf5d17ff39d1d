#pragma once
// Ties a string field to the identifier list its values come from, for the scene editor and for
// readers. It has no effect at run time: a component declares one next to the field,
//
//   std::string m_poolId;
//   static constexpr IdAttribute c_poolIdList{"PoolIds"};
//
// and tools that check scene files can read it from the type.

#include <string_view>

struct IdAttribute {
    constexpr explicit IdAttribute(std::string_view list) : idList(list) {}
    // Name of the identifier list, as loaded from the resources ("PoolIds", "StateIds", ...).
    std::string_view idList;
};
