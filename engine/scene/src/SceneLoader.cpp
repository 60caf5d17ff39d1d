/*
 * Turns JSON scene and template documents into trees of GameObjects. Each document gets its own
 * Build: BuildObject recurses through the JSON to make a detached tree, ResolveReferences then
 * turns the reference paths gathered in the context into objects, and only after that is the tree
 * attached to the scene or added as a template. An object that names a template makes BuildObject
 * call GetTemplate, which may load another document in the middle of the first. m_depth and
 * m_loading are shared by these nested loads to bound object depth and to catch cycles. Bad input
 * throws LoadError with the file and the place in it.
 */
#include "Engine/SceneLoader.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/JsonFile.h"
#include "Engine/JsonReader.h"
#include "Engine/Layers.h"
#include "Engine/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {

// Working state of one document. A nested template load makes its own, so paths inside the
// template start at its own root and its references don't mix with those of the document that
// asked for it.
struct SceneLoader::Build {
    LoadContext ctx;
    std::vector<GameObject*> roots;  // where "/..." paths start
    bool isTemplate = false;
};

namespace {

const nlohmann::json& ObjectAt(const nlohmann::json& j, std::string_view key,
                               const std::string& file, const std::string& at) {
    // Static, because the caller gets a reference that must outlive the call. A missing key thus
    // reads as an empty object, while a key of the wrong type throws.
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_object()) throw LoadError(file, at + "/" + std::string(key), "expected an object");
    return *it;
}

const nlohmann::json& ArrayAt(const nlohmann::json& j, std::string_view key,
                              const std::string& file, const std::string& at) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) throw LoadError(file, at + "/" + std::string(key), "expected an array");
    return *it;
}

// Levels of objects in a subtree, its root's included.
std::size_t Height(const GameObject& root) {
    std::size_t height = 0;
    // Walks with an explicit stack, each entry carrying its own level. A lone root gives 1; a root
    // with a child and a grandchild gives 3.
    std::vector<std::pair<const GameObject*, std::size_t>> open{{&root, 1}};
    while (!open.empty()) {
        const auto [go, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const auto& child : go->children())
            open.emplace_back(child.get(), level + 1);
    }
    return height;
}

std::string TooDeep() {
    return "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
           " levels (templates' objects included)";
}

}  // namespace

SceneLoader::SceneLoader(Scene& scene, std::filesystem::path templatesDir)
    : m_scene(scene), m_templatesDir(std::move(templatesDir)) {}

std::vector<GameObject*> SceneLoader::LoadScene(const std::filesystem::path& file) {
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text) throw LoadError(file.string(), "", why);
    return LoadSceneText(*text, file.string());
}

std::vector<GameObject*> SceneLoader::LoadSceneText(const std::string& text,
                                                    const std::string& file) {
    return LoadSceneJson(ParseJson(text, file), file);
}

// Until the last loop the new roots belong to `built`, so a throw while building or resolving
// destroys them and attaches none to the scene. Templates added along the way stay added.
std::vector<GameObject*> SceneLoader::LoadSceneJson(const nlohmann::json& doc,
                                                    const std::string& file) {
    if (!doc.is_object()) throw LoadError(file, "", "a scene file holds one object");
    Build build;
    build.ctx.file = file;
    std::vector<std::unique_ptr<GameObject>> built;
    const auto& children = ArrayAt(doc, "children", file, "");
    for (std::size_t i = 0; i < children.size(); ++i) {
        built.push_back(BuildObject(build, children[i], "/children/" + std::to_string(i)));
        build.roots.push_back(built.back().get());
    }
    // Must come before attaching, since attaching wakes objects and their components should find
    // their references filled in.
    ResolveReferences(build);
    std::vector<GameObject*> roots;
    for (auto& root : built)
        roots.push_back(m_scene.AttachRoot(std::move(root)));
    return roots;
}

// Returns the scene's template of that name, loading it from the templates directory on first use.
// Both template instances and "template:" references come through here.
GameObject* SceneLoader::GetTemplate(const std::string& name) {
    if (GameObject* t = m_scene.FindTemplate(name)) return t;
    const auto file = m_templatesDir / (name + ".json");
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw LoadError(file.string(), "", "not a template name: \"" + name + "\"");
    // A template is added to the scene only once it is complete, so one still loading isn't found
    // above and would load again without end. If A contains B and B contains A, m_loading is [A,
    // B] when A is asked for again, and this throws.
    if (std::find(m_loading.begin(), m_loading.end(), name) != m_loading.end())
        throw LoadError(file.string(), "", "template \"" + name + "\" contains itself");
    // A template whose root is an instance adds no object level; the chain has its own bound.
    if (m_loading.size() >= kMaxObjectDepth)
        throw LoadError(
            file.string(), "",
            "templates nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text)
        throw LoadError(file.string(), "",
                        std::filesystem::exists(file) ? why : "no template \"" + name + "\"");
    const nlohmann::json doc = ParseJson(*text, file.string());
    if (!doc.is_object()) throw LoadError(file.string(), "", "a template file holds one object");

    m_loading.push_back(name);
    // Pops on a throw as well; otherwise a failed name would stay in the list, and a later try
    // would be reported as containing itself.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{m_loading};
    Build build;
    build.ctx.file = file.string();
    build.isTemplate = true;
    auto root = BuildObject(build, doc, "");
    build.roots.push_back(root.get());
    ResolveReferences(build);
    return m_scene.AddTemplate(name, std::move(root));
}

// Returns a detached object with its whole subtree. It starts as a clone of the named template or
// as a new object; the fields in `j` are then laid over it, and the listed components and children
// are added.
std::unique_ptr<GameObject> SceneLoader::BuildObject(Build& build, const nlohmann::json& j,
                                                     const std::string& at) {
    const std::string& file = build.ctx.file;
    if (!j.is_object()) throw LoadError(file, at, "expected an object");
    // This object stands at level m_depth + 1.
    if (m_depth >= kMaxObjectDepth) throw LoadError(file, at, TooDeep());
    // A misspelt field is an error instead of being silently ignored, so a new field has to be
    // listed here as well as read below.
    static const std::array<std::string_view, 8> known{
        "name", "active", "layer", "transform", "components", "children", "template", "comment"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw LoadError(file, at + "/" + PointerToken(it.key()), "unknown object field");

    JsonReader reader(j, at, build.ctx);
    std::unique_ptr<GameObject> go;
    if (auto t = j.find("template"); t != j.end()) {
        if (!t->is_string()) throw LoadError(file, at + "/template", "expected a template name");
        // A template loaded here is built from this object's level; one loaded before is
        // measured against it.
        GameObject* tmpl = GetTemplate(t->get<std::string>());
        // The clone's root takes this object's own level, so nothing is added for it: with m_depth
        // 2, a template 3 levels high fills levels 3 to 5 and counts as 5.
        if (m_depth + Height(*tmpl) > kMaxObjectDepth)
            throw LoadError(file, at + "/template", TooDeep());
        go = m_scene.CloneDetached(*tmpl);
    } else {
        go = m_scene.NewDetachedObject("GameObject");
    }
    // Raised only after the template is handled, because its root shares this level. Leave lowers
    // it again on return or throw, keeping the count right for siblings and later loads.
    ++m_depth;
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{m_depth};

    // Fields start from the object's current values, so a key that is absent keeps what the
    // template gave.
    std::string name = go->name();
    reader("name", name);
    go->SetName(name);
    bool active = go->activeSelf();
    reader("active", active);
    // Setting the flag on a detached object does not wake it; waking happens on attach.
    if (active != go->activeSelf()) go->SetActive(active);
    if (auto l = j.find("layer"); l != j.end()) {
        if (!l->is_string()) throw LoadError(file, at + "/layer", "expected a layer name");
        const int layer = Layers::NameToLayer(l->get<std::string>());
        if (layer < 0) throw LoadError(file, at + "/layer", "too many layers");
        go->SetLayer(layer);
    }

    // The same holds for each part of the transform: an instance giving only "position" keeps its
    // template's rotation and scale.
    const auto& tj = ObjectAt(j, "transform", file, at);
    {
        JsonReader tr(tj, at + "/transform", build.ctx);
        glm::vec3 position = go->transform().localPosition();
        glm::quat rotation = go->transform().localRotation();
        glm::vec3 scale = go->transform().localScale();
        tr("position", position);
        tr("rotation", rotation);
        tr("scale", scale);
        tr.RejectUnknownKeys();
        go->transform().SetLocal(position, rotation, scale);
    }

    const auto& components = ArrayAt(j, "components", file, at);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto& cj = components[i];
        const std::string cat = at + "/components/" + std::to_string(i);
        if (!cj.is_object()) throw LoadError(file, cat, "expected an object");
        auto typeIt = cj.find("type");
        if (typeIt == cj.end() || !typeIt->is_string())
            throw LoadError(file, cat + "/type", "expected a component type name");
        const std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        // A registered type that has no create function is reported as unknown too.
        if (!type || !type->create)
            throw LoadError(file, cat + "/type", "unknown component type \"" + typeName + "\"");
        auto component = type->create();
        JsonReader cr(cj, cat, build.ctx);
        bool enabled = true;
        cr("enabled", enabled);
        type->read(*component, cr);
        // Has to follow every read, so the keys asked for are known by then. "type" is exempted by
        // name because it was taken from the JSON directly, not through this reader.
        cr.RejectUnknownKeys({"type"});
        component->SetEnabled(enabled);
        go->AttachComponent(std::move(component), *type);
    }

    const auto& children = ArrayAt(j, "children", file, at);
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto child = BuildObject(build, children[i], at + "/children/" + std::to_string(i));
        // The parent is detached and asleep, so attaching wakes nothing yet.
        m_scene.AttachRoot(std::move(child), go.get());
    }
    return go;
}

// Runs as a second pass because a path may name an object that comes later in the document than
// the field holding it.
void SceneLoader::ResolveReferences(Build& build) {
    const std::string& file = build.ctx.file;
    for (const auto& ref : build.ctx.references) {
        GameObject* target = nullptr;
        const std::string& path = ref.path;
        if (path.rfind("template:", 0) == 0) {
            // This may load a template, but that load collects into its own Build, so the list
            // being looped over doesn't change. The 9 skips "template:", so "template:Door" asks
            // for "Door".
            target = GetTemplate(path.substr(9));
        } else if (!path.empty() && path.front() == '/') {
            std::string_view rest(path);
            rest.remove_prefix(1);
            if (build.isTemplate) {
                // In a template the root's name is not part of the path: "/" is the root itself,
                // and "/Arm" is looked up below it.
                target = rest.empty() ? build.roots.front() : build.roots.front()->FindChild(rest);
            } else {
                // In a scene the first part names a root: "/Door/Handle" gives root "Door" and the
                // rest "Handle", while "/Door" has no second slash and means the root itself.
                const auto slash = rest.find('/');
                const std::string_view rootName = rest.substr(0, slash);
                // Several roots may share a name. The search goes on past one that lacks the rest
                // of the path, and the first that has it wins.
                for (GameObject* root : build.roots)
                    if (root->name() == rootName) {
                        target = slash == std::string_view::npos
                                     ? root
                                     : root->FindChild(rest.substr(slash + 1));
                        if (target) break;
                    }
            }
        } else {
            throw LoadError(
                file, ref.pointer,
                "a reference is \"/path/from/root\" or \"template:Name\", not \"" + path + "\"");
        }
        if (!target) throw LoadError(file, ref.pointer, "no object at \"" + path + "\"");
        Object* picked = ref.pick(*target);
        if (!picked)
            throw LoadError(file, ref.pointer,
                            "the object at \"" + path + "\" has no component of the field's type");
        ref.assign(ref.handle, picked);
    }
    build.ctx.references.clear();
}

}  // namespace Engine
