// Every text of the string files, in English and in French, measured with the game's fonts
// against the box of the default level's interface that shows it, in the desktop (1280 x 720)
// and the phone (720 x 1280) window shapes: none runs over its box, and none has to shrink
// below kMinShare of its size to fit (that would need a larger box or a shorter text). And the
// wallet's "x2" stays clear of the HUD's other panels in both shapes.

#include "Corvane/Localize/Localizer.h"
#include "Corvane/Localize/TextStaticLocalizer.h"
#include "Engine/FontAtlas.h"
#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Renderer.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Screen.h"
#include "Engine/ScreenBatch.h"
#include "Engine/UIDrawList.h"
#include "Engine/UIRect.h"
#include "app/ComponentRegistration.h"
#include "flow/IdleGrant.h"
#include "screens/UIBindings.h"
#include "screens/WelcomeBackView.h"
#include "screens/WorkerCart.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using Corvane::Localize::Localizer;

namespace {

constexpr float kMinShare = 0.6f;

// The texts the game sets from code, by the label's path under the interface's root, each
// with the keys it is made from; `texts` builds the texts in the current locale.
struct CodeText {
    const char* path;
    std::vector<std::string> keys;
    std::vector<std::string> (*texts)();
};

const CodeText kCodeTexts[] = {
    {"Grange/SafeArea/Content/WorkerCart/Infos/LabelName",
     {"worker.waterboy", "worker.attendant"},
     [] {
         return std::vector<std::string>{Localizer::Localize("worker.waterboy"),
                                         Localizer::Localize("worker.attendant")};
     }},
    {"Grange/SafeArea/Content/WorkerCart/Infos/LabelLevel",
     {"hire.workers_hired", "hire.workers_hired.one", "hire.workers_hired.zero", "hire.level",
      "hire.not_hired"},
     [] {
         std::vector<std::string> out;
         for (int level : {0, 1, 2, 10, 99}) {
             out.push_back(WorkerCart::LevelText(true, level));
             out.push_back(WorkerCart::LevelText(false, level));
         }
         return out;
     }},
    {"Grange/SafeArea/Content/WorkerCart/Button/LabelButton",
     {"hire.max"},
     [] {
         return std::vector<std::string>{WorkerCart::PriceText(0), WorkerCart::PriceText(99999)};
     }},
    {"Game/SafeArea/Guide/Hint/Label",
     {"guide.stack", "guide.stack.water", "guide.stack.towel", "guide.stack.shake",
      "guide.stack.banana", "guide.machine", "guide.tile"},
     [] {
         std::vector<std::string> out;
         for (const char* key :
              {"guide.stack", "guide.stack.water", "guide.stack.towel", "guide.stack.shake",
               "guide.stack.banana", "guide.machine", "guide.tile"})
             out.push_back(Localizer::Localize(key));
         return out;
     }},
    {"Message/Popup/Text",
     {"popup.msg.advertising.error"},
     [] { return std::vector<std::string>{Localizer::Localize("popup.msg.advertising.error")}; }},
    {"WelcomeBack/Popup/Capped",
     {"welcome.capped"},
     [] {
         return std::vector<std::string>{
             Localizer::Localize("welcome.capped") + " " +
             Varo::UI::WelcomeBackView::FormatAway(IdleGrant::c_maxCountedSeconds)};
     }},
    {"Loading/Dots",
     {"screen.loading"},
     [] { return std::vector<std::string>{Localizer::Localize("screen.loading") + "..."}; }},
};

// Keys of the string files that no screen of the game shows.
const std::set<std::string> kNotShown = {
    "game.grange.full", "game.grange.title", "game.wallet",      "game.timer",
    "game.settings",    "popup.close",       "popup.ok",         "menu.instruction",
    "settings.on",      "settings.off",      "settings.restore", "settings.consent",
    "hire.buy",         "message.title",     "reward.title",     "reward.claim",
};

std::string PathOf(const Engine::GameObject& go, const Engine::GameObject& root) {
    std::string path;
    for (const Engine::GameObject* o = &go; o && o != &root; o = o->parent())
        path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

class TextFitTest : public ::testing::Test {
protected:
    TextFitTest() {
        Engine::Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        Engine::Prefs::SetCurrent(store.get());
        Engine::Scene::SetCurrent(&scene);
        RegisterAllComponents();
        Localizer::Reset();
        const std::string fonts = Engine::Renderer::kDefaultFontDirectory;
        regular.Load(fonts + "/DejaVuSans.ttf");
        bold.Load(fonts + "/DejaVuSans-Bold.ttf");
        metrics.SetFont(Engine::FontWeight::Regular, &regular, {});
        metrics.SetFont(Engine::FontWeight::Bold, &bold, {});
        // The interface of the default level, with one worker cart in the hire view.
        std::ifstream in(std::string(IDLE_ASSETS_DIR) + "/scenes/Main.json");
        const auto level = nlohmann::json::parse(in);
        nlohmann::json ui;
        for (const auto& child : level.at("children"))
            if (child.at("name") == "UI") ui = child;
        for (auto& view : ui.at("children"))
            if (view.at("name") == "Grange")
                for (auto& part : view.at("children"))
                    if (part.at("name") == "SafeArea")
                        for (auto& content : part.at("children"))
                            if (content.at("name") == "Content")
                                content["children"] = {
                                    {{"name", "WorkerCart"}, {"template", "WorkerCart"}}};
        Engine::SceneLoader loader(scene, std::string(IDLE_ASSETS_DIR) + "/templates");
        const auto roots = loader.LoadSceneText(nlohmann::json{{"children", {ui}}}.dump(), "ui");
        root = roots.empty() ? nullptr : roots.front();
    }
    ~TextFitTest() override {
        Localizer::Reset();
        Engine::Screen::Reset();
        Engine::Prefs::SetCurrent(nullptr);
    }

    std::unique_ptr<Engine::PrefsStore> store = Engine::PrefsStore::OpenInMemory();
    Engine::Scene scene;
    Engine::FontAtlas regular, bold;
    Engine::ScreenBatch metrics;
    Engine::GameObject* root = nullptr;
};

TEST_F(TextFitTest, EveryTextFitsItsBoxInBothLocalesAndShapes) {
    ASSERT_TRUE(regular.loaded() && bold.loaded());
    ASSERT_NE(root, nullptr);
    std::set<std::string> shown;
    int measured = 0;
    for (const char* locale : {"English", "French"}) {
        Localizer::SelectLocale(locale);
        for (const auto& shape : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            Engine::Screen::SetResolution(shape.first, shape.second);
            for (Engine::Label* label : root->GetComponentsInChildren<Engine::Label>(true)) {
                const std::string path = PathOf(label->gameObject(), *root);
                std::vector<std::string> texts;
                if (const auto* localizer =
                        label->gameObject()
                            .GetComponent<Corvane::Localize::TextStaticLocalizer>()) {
                    shown.insert(localizer->stringKey);
                    texts.push_back(Localizer::Localize(localizer->stringKey));
                }
                for (const CodeText& code : kCodeTexts)
                    if (path == code.path) {
                        shown.insert(code.keys.begin(), code.keys.end());
                        for (std::string& t : code.texts())
                            texts.push_back(std::move(t));
                    }
                const auto* rect = label->gameObject().GetComponent<Engine::UIRect>();
                if (texts.empty() || !rect) continue;
                const Engine::Rect box = rect->CanvasRect();
                const std::string before = label->text();
                for (const std::string& text : texts) {
                    label->SetText(text);
                    const float size = label->fontSize();
                    const auto fit = Engine::UIDrawList::FitLabel(*label, {box.width, box.height},
                                                                  size, metrics);
                    const float fitted = fit.size;
                    const glm::vec2 drawn = fit.extent;
                    const std::string where =
                        std::string(locale) + " " + std::to_string(shape.first) + "x" +
                        std::to_string(shape.second) + " " + path + ": \"" + text + "\"";
                    EXPECT_LE(drawn.x, box.width + 0.01f) << where;
                    EXPECT_LE(drawn.y, box.height + 0.01f) << where;
                    EXPECT_GE(fitted, size * kMinShare)
                        << where << " would shrink to " << fitted << " of " << size;
                    ++measured;
                }
                label->SetText(before);
            }
        }
    }
    EXPECT_GT(measured, 100);
    // Every key is shown somewhere (and measured there) or known to be shown nowhere.
    for (const char* file : {"English", "French"}) {
        std::ifstream in(std::string(IDLE_ASSETS_DIR) + "/Resources/Localizations/" + file +
                         ".json");
        // Held by name: the range of a for loop does not keep a temporary's member alive.
        const nlohmann::json strings = nlohmann::json::parse(in);
        for (const auto& entry : strings.at("strings")) {
            const std::string key = entry.at("key");
            EXPECT_TRUE(shown.count(key) || kNotShown.count(key))
                << file << " " << key << " has no box";
        }
    }
}

}  // namespace

namespace {

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
}

// The wallet's "x2" shows while special mode runs, and so does the timer with its own: in both
// window shapes the wallet's stays on the screen, clear of every other panel of the HUD (the
// first-steps line at its place at the top included).
TEST_F(TextFitTest, TheWalletsX2IsClearOfTheHudInBothShapes) {
    ASSERT_NE(root, nullptr);
    for (const auto& shape : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        Engine::Screen::SetResolution(shape.first, shape.second);
        const std::string where = std::to_string(shape.first) + "x" + std::to_string(shape.second);
        const auto* mark = ComponentAt<Engine::UIRect>(*root, "Game/SafeArea/Wallet/Mark");
        ASSERT_NE(mark, nullptr);
        const Engine::Rect shown = mark->ScreenRect();
        const Engine::Rect screen{0.f, 0.f, static_cast<float>(shape.first),
                                  static_cast<float>(shape.second)};
        EXPECT_TRUE(screen.Contains(shown.min()) && screen.Contains(shown.max())) << where;
        for (const char* panel :
             {"Timer", "Timer/Mark", "SettingsButton", "HireButton", "RewardedButton",
              "Guide/Hint"}) {
            const auto* other =
                ComponentAt<Engine::UIRect>(*root, std::string("Game/SafeArea/") + panel);
            ASSERT_NE(other, nullptr) << panel;
            EXPECT_FALSE(Overlap(shown, other->ScreenRect())) << where << ": under " << panel;
        }
    }
}

}  // namespace
