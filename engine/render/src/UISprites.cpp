/*
 * Keeps one table, built on first use, of sprites by name and of inline entries that pair an asset
 * and index with a sprite name. An inline lookup finds the entry first and then its sprite by
 * name, so sprites and entries may be registered in either order.
 */
#include "Engine/UISprites.h"

#include <map>
#include <vector>

namespace Engine::UISprites {

namespace {

struct InlineEntry {
    std::string asset;
    int index = 0;
    std::string sprite;
};

struct Table {
    // Node-based, so pointers handed out stay valid while other sprites are added.
    std::map<std::string, UISprite, std::less<>> sprites;
    std::vector<InlineEntry> inlines;

    Table() {
        sprites["coin"] = {"circle", {1.f, 0.79f, 0.24f, 1.f}};
        sprites["circle"] = {"circle", Color::White()};
        inlines.push_back({"", 0, "coin"});
    }
};

Table& T() {
    static Table table;
    return table;
}

const InlineEntry* FindEntry(std::string_view asset, int index) {
    for (const InlineEntry& e : T().inlines)
        if (e.index == index && e.asset == asset) return &e;
    return nullptr;
}

}  // namespace

void Register(std::string name, UISprite sprite) {
    // A known name is assigned in place, so pointers already returned by Find see the new sprite.
    T().sprites[std::move(name)] = std::move(sprite);
}

void RegisterInline(std::string spriteAsset, int index, std::string spriteName) {
    for (InlineEntry& e : T().inlines)
        if (e.index == index && e.asset == spriteAsset) {
            e.sprite = std::move(spriteName);
            return;
        }
    T().inlines.push_back({std::move(spriteAsset), index, std::move(spriteName)});
}

const UISprite* Find(std::string_view name) {
    const auto& sprites = T().sprites;
    const auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

const UISprite* FindInline(std::string_view spriteAsset, int index) {
    const InlineEntry* e = FindEntry(spriteAsset, index);
    // The asset's own entry for the index wins; this second search only covers its absence.
    if (!e && !spriteAsset.empty()) e = FindEntry("", index);
    return e ? Find(e->sprite) : nullptr;
}

void Reset() {
    // Restores the built-in entries and destroys the old map nodes, so pointers from Find must not
    // be kept across this call.
    T() = Table{};
}

}  // namespace Engine::UISprites
