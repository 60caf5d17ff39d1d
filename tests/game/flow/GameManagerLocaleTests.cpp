// The game manager's configured language, selected at its creation, over the shipped files.

#include "Corvane/Localize/Localizer.h"
#include "Engine/Device.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/SceneLoader.h"
#include "Engine/Time.h"
#include "Varo/Core/GameCoreComponents.h"
#include "flow/FlowComponents.h"
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include <memory>

using Corvane::Localize::Localizer;

namespace {

// Loads a scene with one GameManager from JSON and looks at the language that results. The
// component types are registered before a load, since the scene text names them only as strings.
// The device speaks English by default, so French in the first test can come only from the
// configured value.
class GameManagerLocaleTest : public ::testing::Test {
protected:
    GameManagerLocaleTest() {
        Engine::Time::Reset();
        Engine::Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        Engine::Prefs::SetCurrent(store.get());
        Engine::Scene::SetCurrent(&scene);
        Varo::Core::RegisterGameCoreComponents();
        RegisterFlowComponents();
        Localizer::Reset();
        Engine::Device::Reset();
        Engine::Device::SetSystemLanguage({"English", "en"});
    }
    ~GameManagerLocaleTest() override {
        Localizer::Reset();
        Engine::Device::Reset();
        Engine::Prefs::SetCurrent(nullptr);
    }
    // The language is pasted between the quotes unescaped, so a quote or backslash in it would
    // break the JSON. "French" yields "m_lang": "French", and an empty string stands for no
    // configured language.
    void Load(const char* lang) {
        Engine::SceneLoader loader(scene, std::string(IDLE_ASSETS_DIR) + "/templates");
        loader.LoadSceneText(std::string(R"({"children": [{"name": "GameManager", "components": [
            {"type": "GameManager", "m_lang": ")") +
                                 lang + R"("}]}]})",
                             "locale-test");
    }
    // Declared before the scene and therefore destroyed after it.
    std::unique_ptr<Engine::PrefsStore> store = Engine::PrefsStore::OpenInMemory();
    Engine::Scene scene;
};

TEST_F(GameManagerLocaleTest, TheConfiguredLanguageIsSelectedAtCreation) {
    Load("French");
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->Lang(), "French");
    EXPECT_EQ(Localizer::Instance().CurrentLocale(), "French");
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Chargement");
    // The selection is also written to the store, under the localizer's own key.
    EXPECT_EQ(store->GetString(Localizer::LocaleSettingKey), "French");
}

TEST_F(GameManagerLocaleTest, WithoutOneTheDeviceLanguageDecides) {
    Engine::Device::SetSystemLanguage({"French", "fr"});
    Load("");
    // This check has to come before Localize, which brings the localizer into being; Existing only
    // looks and creates nothing.
    EXPECT_EQ(Localizer::Existing(), nullptr);  // nothing loaded until a text is wanted
    EXPECT_EQ(Localizer::Localize("screen.loading"), "Chargement");
}

}  // namespace
