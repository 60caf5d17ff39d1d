#include "Varo/Core/IdList.h"

#include "Engine/JsonReader.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"

#include <algorithm>

namespace Varo::Core {

bool IdList::Exists(std::string_view value) const {
    return std::find(Ids.begin(), Ids.end(), value) != Ids.end();
}

bool IdList::Load(std::string_view name) {
    const nlohmann::json* json = Engine::Resources::LoadJson(name);
    if (!json) return false;
    // Read into a scratch list so that a bad file leaves this one untouched.
    IdList loaded(Ids);
    try {
        Engine::ReadAsset(*json, loaded, "Resources/" + std::string(name) + ".json");
    } catch (const Engine::LoadError& e) {
        Engine::Log::Error(e.what());
        return false;
    }
    Ids = std::move(loaded.Ids);
    return true;
}

}  // namespace Varo::Core
