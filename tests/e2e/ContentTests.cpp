// The shipped content agrees with itself: what the level and its templates name exists where
// the game looks it up (a name that does not shows nothing and warns at every use).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Reads from the source assets directory; a missing or malformed file makes the parse throw, which
// fails the calling test.
json Asset(const std::string& path) {
    std::ifstream in(std::string(IDLE_ASSETS_DIR) + "/" + path);
    return json::parse(in);
}

// Every component of a type anywhere below j.
std::vector<json> Components(const json& j, const std::string& type) {
    std::vector<json> found;
    std::function<void(const json&)> walk = [&](const json& node) {
        if (node.is_object()) {
            // A match does not end the descent, so a component nested inside another of the same
            // type is found too. A node without a type reads as an empty string and is passed
            // over.
            if (node.value("type", "") == type) found.push_back(node);
            for (const auto& [key, value] : node.items())
                walk(value);
        } else if (node.is_array()) {
            for (const auto& value : node)
                walk(value);
        }
    };
    walk(j);
    return found;
}

// Flattens the states of all layers into one list, so a name counts as known whichever layer holds
// it.
std::vector<std::string> StateNames(const json& controller) {
    std::vector<std::string> names;
    for (const auto& layer : controller.at("layers"))
        for (const auto& state : layer.at("states"))
            names.push_back(state.at("name"));
    return names;
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(Content, EveryMachineAnimationIsAStateOfTheCustomersController) {
    const auto states = StateNames(Asset("Resources/Animations/Customer.json"));
    const json level = Asset("scenes/Main.json");
    int machines = 0;
    // Components compares the type text exactly, so each machine type has to be named here; a new
    // one left out would go unchecked.
    for (const char* type : {"MachineElement", "TreadmillMachineElement", "BoxingMachineElement"})
        for (const json& machine : Components(level, type)) {
            ++machines;
            const std::string animation = machine.at("m_characterAnimation");
            EXPECT_TRUE(Has(states, animation)) << type << " asks for \"" << animation << "\"";
        }
    // Without a minimum count, a search that found no machines would pass with nothing compared.
    EXPECT_GT(machines, 3);
}

TEST(Content, CollectingACoinShowsAParticleEffectTheLevelKnows) {
    const json coin = Asset("templates/Coin.json");
    const auto collectibles = Components(coin, "Collectible");
    ASSERT_EQ(collectibles.size(), 1u);
    // The empty default turns an absent field into the readable failure below instead of an
    // exception.
    const std::string particle = collectibles[0].value("m_particleId", "");
    ASSERT_FALSE(particle.empty()) << "the coin names no effect";
    std::vector<std::string> ids = Asset("Resources/ParticleIds.json").at("Ids");
    EXPECT_TRUE(Has(ids, particle));
    const auto managers = Components(Asset("scenes/Main.json"), "ParticleManager");
    // Must stop the test here, since the loop indexes the first manager.
    ASSERT_EQ(managers.size(), 1u);
    bool listed = false;
    for (const auto& entry : managers[0].at("m_particlesList")) {
        if (entry.at("Id") != particle) continue;
        listed = true;
        // Drops the nine characters of the prefix: "template:Spark" becomes "Spark", looked up as
        // templates/Spark.json, which must hold exactly one ParticleSystem at any depth.
        const std::string name = entry.at("Template").get<std::string>().substr(9);  // "template:"
        EXPECT_EQ(Components(Asset("templates/" + name + ".json"), "ParticleSystem").size(), 1u);
    }
    // The loop checks only entries whose Id matches, so an effect with no entry would otherwise
    // pass unnoticed.
    EXPECT_TRUE(listed) << particle << " has no template in the particle manager";
}

}  // namespace
