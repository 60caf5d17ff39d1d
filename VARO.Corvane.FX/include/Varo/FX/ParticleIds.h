#pragma once
// The particle effects ("ParticleIds" in the resources). A new list is empty.

#include "Varo/Core/IdList.h"

namespace Varo::FX {

class ParticleIds : public Core::IdList {
public:
    ParticleIds() = default;  // no entries
};

}  // namespace Varo::FX
