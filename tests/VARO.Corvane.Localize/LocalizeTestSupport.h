#pragma once
// A scene fixture for the localizer suites: scratch resources with a small English and French
// string file, an in-memory store, and a localizer that starts afresh on a German device.

#include "Corvane/Localize/Localizer.h"
#include "Engine/Device.h"
#include "GameCoreTestSupport.h"

namespace LocalizeTest {

inline const char* kEnglish = R"({"strings": [
  {"key": "menu.title", "value": "Idle Arcade"},
  {"key": "screen.loading", "value": "Loading"}]})";
inline const char* kFrench = R"({"strings": [
  {"key": "screen.loading", "value": "Chargement"},
  {"key": "menu.title", "value": "Idle Arcade FR"}]})";

class LocalizerFixture : public GameCoreTest::SceneFixture {
protected:
    LocalizerFixture() {
        Corvane::Localize::Localizer::Reset();
        Engine::Device::Reset();
        Engine::Device::SetSystemLanguage({"German", "de"});  // no German file here
        for (const char* folder : {"Localizations", "Other"})
            std::filesystem::create_directories(resources.root() / "Resources" / folder);
        resources.Write("Localizations/English", kEnglish);
        resources.Write("Localizations/French", kFrench);
    }
    ~LocalizerFixture() override {
        Corvane::Localize::Localizer::Reset();
        Engine::Device::Reset();
    }
};

}  // namespace LocalizeTest
