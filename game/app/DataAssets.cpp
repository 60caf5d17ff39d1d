/*
 * Decides from a loaded scene which data files must exist, then reads them and throws a LoadError
 * at the first bad one. Planning turns the scene into a few flags and paths, and running works
 * from those without touching the scene. The id lists come first, then the action parameters, and
 * last the animation controllers, whose names are gathered by searching the raw JSON of the scene
 * file and the templates.
 */
#include "app/DataAssets.h"

#include "Engine/AnimatorController.h"
#include "Engine/JsonReader.h"
#include "Engine/LoadError.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Varo/Core/IdList.h"
#include "Varo/Core/StateManager.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "Varo/UI/UIManager.h"
#include "actions/StackActionParameters.h"
#include "actions/TerraformActionParameters.h"
#include "characters/ActionParameters.h"
#include "characters/Character.h"
#include "demand/UseMachineActionParameters.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads and parses one JSON file; a missing or malformed file throws naming it.
nlohmann::json ParseFile(const fs::path& path, const char* missing) {
    // The caller supplies the message for a file that can't be read, so the error can say who
    // needs it; a parse failure is rethrown as a LoadError to give callers one error type with the
    // path in it.
    const auto text = Engine::Resources::ReadFile(path);
    if (!text) throw Engine::LoadError(path.string(), "", missing);
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        throw Engine::LoadError(path.string(), "", std::string("not valid JSON: ") + e.what());
    }
}

// An id list must hold its "Ids", a list of strings, with every id the game itself relies on.
void CheckIdList(const fs::path& resources, const char* name,
                 std::initializer_list<const char*> required = {}) {
    const fs::path path = resources / (std::string(name) + ".json");
    const nlohmann::json json = ParseFile(path, "missing: the game needs this data asset");
    // Tested before the list is read, so that a file without the key is reported at "/Ids" as
    // missing.
    if (!json.is_object() || !json.contains("Ids"))
        throw Engine::LoadError(path.string(), "/Ids", "missing: the list of identifiers");
    Varo::Core::IdList list;
    Engine::ReadAsset(json, list, path.string());
    for (const char* id : required)
        if (!list.Exists(id))
            throw Engine::LoadError(path.string(), "/Ids",
                                    std::string("missing \"") + id + "\": the game needs it");
}

// Reads the parameters through the base class and checks the class that comes out. The cast of a
// null pointer is null too, so an empty result ends in the same "/type" error as a wrong class.
template <class Kind>
void CheckParameters(const char* file, const char* kindName) {
    const auto parameters = ActionParameters::Read(file);
    if (!dynamic_cast<const Kind*>(parameters.get()))
        throw Engine::LoadError((Engine::Resources::AssetsRoot() / "Resources" /
                                 "ActionParameters" / (std::string(file) + ".json"))
                                    .string(),
                                "/type", std::string("expected \"") + kindName + "\"");
}

// One place where an Animator names a controller: the controller's name, the file, and the JSON
// path inside it, kept so that a missing controller can be traced back to whoever asked for it.
struct ControllerUse {
    std::string name;
    std::string file;
    std::string pointer;
};

// Every Animator component below j (objects, their children and nested templates).
void CollectControllers(const nlohmann::json& j, const std::string& file,
                        const std::string& pointer, std::vector<ControllerUse>& out) {
    // Descends into every value, whatever its key, so nesting needs no special handling. The path
    // grows on the way down: an Animator that is the second entry of "components" in the first
    // entry of a top-level "objects" gives "/objects/0/components/1/controller". An empty or
    // non-string controller is passed over.
    if (j.is_object()) {
        const auto type = j.find("type");
        const auto controller = j.find("controller");
        if (type != j.end() && *type == "Animator" && controller != j.end() &&
            controller->is_string() && !controller->get<std::string>().empty())
            out.push_back({controller->get<std::string>(), file, pointer + "/controller"});
        for (auto it = j.begin(); it != j.end(); ++it)
            CollectControllers(*it, file, pointer + "/" + it.key(), out);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            CollectControllers(j[i], file, pointer + "/" + std::to_string(i), out);
    }
}

}  // namespace

void CheckGameDataAssets(const Engine::Scene& scene, const fs::path& assetsRoot,
                         const fs::path& sceneFile, const fs::path& templatesDir) {
    RunGameDataChecks(PlanGameDataChecks(scene, assetsRoot, sceneFile, templatesDir));
}

// The result holds flags and its own copies of the paths, with no pointer into the scene, so it
// can be handed to another thread and outlive the arguments.
GameDataChecks PlanGameDataChecks(const Engine::Scene& scene, const fs::path& assetsRoot,
                                  const fs::path& sceneFile, const fs::path& templatesDir) {
    GameDataChecks checks;
    checks.stateIds = scene.FindObjectOfType<Varo::Core::StateManager>(true) != nullptr;
    checks.viewIds = scene.FindObjectOfType<Varo::UI::UIManager>(true) != nullptr;
    checks.poolIds = scene.FindObjectOfType<Varo::Tools::Pool::Pool>(true) != nullptr;
    checks.particleIds =
        scene.FindObjectOfType<Varo::FX::Particles::ParticleManager>(true) != nullptr;
    checks.actionParameters = scene.FindObjectOfType<Character>(true) != nullptr;
    checks.assetsRoot = assetsRoot;
    checks.sceneFile = sceneFile;
    checks.templatesDir = templatesDir;
    return checks;
}

void RunGameDataChecks(const GameDataChecks& checks) {
    const fs::path resources = checks.assetsRoot / "Resources";
    const fs::path& sceneFile = checks.sceneFile;
    const fs::path& templatesDir = checks.templatesDir;
    // The game starts in "menu" and plays in "game"; without them no state is ever reached.
    if (checks.stateIds) CheckIdList(resources, "StateIds", {"menu", "game"});
    // No ids are required in this list and the two below; the file must still be there, parse and
    // hold "Ids".
    if (checks.viewIds) CheckIdList(resources, "ViewIds");
    if (checks.poolIds) CheckIdList(resources, "PoolIds");
    if (checks.particleIds) CheckIdList(resources, "ParticleIds");

    if (checks.actionParameters) {
        CheckParameters<StackActionParameters>("StackParameters", "StackActionParameters");
        CheckParameters<TerraformActionParameters>("TerraformParameters",
                                                   "TerraformActionParameters");
        CheckParameters<UseMachineActionParameters>("UseMachineParameters",
                                                    "UseMachineActionParameters");
    }

    // The scene file goes first, so a controller named both there and in a template is reported at
    // its place in the scene.
    std::vector<fs::path> files{sceneFile};
    std::error_code ec;
    std::vector<fs::path> templates;
    // With the error code passed, a templates folder that can't be opened yields an empty range
    // instead of an exception, and only the scene file is searched.
    for (const auto& entry : fs::directory_iterator(templatesDir, ec))
        if (entry.path().extension() == ".json") templates.push_back(entry.path());
    // Directory order is unspecified; sorting makes the same controller fail first on every run
    // and every machine.
    std::sort(templates.begin(), templates.end());
    files.insert(files.end(), templates.begin(), templates.end());

    std::vector<ControllerUse> uses;
    for (const fs::path& file : files) {
        // The scene loader reports a broken scene or template itself, with its own limits.
        const auto text = Engine::Resources::ReadFile(file);
        if (!text) continue;
        // With exceptions turned off, a parse failure comes back as a discarded value, so one
        // broken file doesn't stop the search of the others.
        const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded()) continue;
        CollectControllers(json, file.string(), "", uses);
    }
    // Names already looked at. A controller used by ten Animators is read once, and the error for
    // a missing one cites its first use.
    std::vector<std::string> checked;
    for (const ControllerUse& use : uses) {
        if (std::find(checked.begin(), checked.end(), use.name) != checked.end()) continue;
        checked.push_back(use.name);
        const fs::path path = resources / "Animations" / (use.name + ".json");
        // A malformed controller throws naming its own file and the place inside it.
        if (!Engine::AnimatorController::FromJson(
                ParseFile(path, ("missing: the animation controller named at " + use.file + ": " +
                                 use.pointer)
                                    .c_str()),
                path.string()))
            throw Engine::LoadError(path.string(), "", "cannot be read");
    }
}
