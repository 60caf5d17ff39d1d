/*
 * Checks when a label's text follows the localizer: on the first frame, on a locale change, on
 * being activated and on an explicit Refresh. Each test builds a label with a localizing component
 * beside it, runs a frame, and then changes the locale or the object. The component listens to the
 * localizer's change event only while its object is active.
 */
#include "Corvane/Localize/Localizer.h"
#include "Corvane/Localize/TextStaticLocalizer.h"
#include "Engine/GameObject.h"
#include "Engine/Label.h"
#include "Engine/Log.h"
#include "LocalizeTestSupport.h"

#include <gtest/gtest.h>

using Corvane::Localize::Localizer;
using Corvane::Localize::TextStaticLocalizer;

namespace {

class TextStaticLocalizerTest : public LocalizeTest::LocalizerFixture {
protected:
    // The key is assigned after the component has been added, so the text is right only once a
    // frame has run; tests call Frame() before they read it. The scene owns the object, and the
    // returned pointer is borrowed.
    Engine::Label* MakeLabel(const char* name, const char* key, bool active = true) {
        Engine::GameObject* go = scene.CreateGameObject(name);
        go->SetActive(active);
        auto* label = go->AddComponent<Engine::Label>();
        auto* loc = go->AddComponent<TextStaticLocalizer>();
        loc->stringKey = key;
        return label;
    }
};

// No second frame runs after the switch, so the new text must come from the change event.
TEST_F(TextStaticLocalizerTest, AFrenchLocaleShowsFrenchTexts) {
    Engine::Device::SetSystemLanguage({"French", "fr"});
    Engine::Label* label = MakeLabel("Loading", "screen.loading");
    Frame();
    EXPECT_EQ(label->text(), "Chargement");
    Localizer::SelectLocale("English");
    EXPECT_EQ(label->text(), "Loading");  // refreshed by the change itself
}

TEST_F(TextStaticLocalizerTest, AMissingFrenchFileShowsEnglish) {
    resources.Remove("Localizations/French");
    Engine::Device::SetSystemLanguage({"French", "fr"});
    Engine::Label* label = MakeLabel("Loading", "screen.loading");
    Frame();
    EXPECT_EQ(label->text(), "Loading");
}

// Activation alone brings the text up to date, again without a frame in between. The change missed
// while inactive is made good by reading the current locale, not by replaying the event.
TEST_F(TextStaticLocalizerTest, AnInactiveLabelCatchesUpWhenActivated) {
    Engine::Label* label = MakeLabel("Title", "menu.title");
    Frame();
    EXPECT_EQ(label->text(), "Idle Arcade");
    label->gameObject().SetActive(false);
    Localizer::SelectLocale("French");
    EXPECT_EQ(label->text(), "Idle Arcade");  // not listening while inactive
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text(), "Idle Arcade FR");
}

// autosync covers locale changes and syncOnEnable covers activation. With both off, neither the
// switch to French nor turning the object off and on touches the text, and Refresh is the only way
// left.
TEST_F(TextStaticLocalizerTest, WithoutAutosyncOrSyncOnEnableTheTextStaysUntilRefreshed) {
    Engine::Label* label = MakeLabel("Title", "menu.title");
    auto* loc = label->gameObject().GetComponent<TextStaticLocalizer>();
    loc->autosync = false;
    loc->syncOnEnable = false;
    Frame();
    EXPECT_EQ(label->text(), "Idle Arcade");  // the first frame refreshes anyway
    Localizer::SelectLocale("French");
    label->gameObject().SetActive(false);
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text(), "Idle Arcade");
    loc->Refresh();
    EXPECT_EQ(label->text(), "Idle Arcade FR");
}

TEST_F(TextStaticLocalizerTest, AnEmptyKeyIsReportedOnTheFirstFrame) {
    Engine::Label* label = MakeLabel("Nameless", "");
    // Gives the label a text of its own, so the last check can tell a refreshed label from an
    // untouched one.
    label->SetText("placeholder");
    Engine::ScopedLogCapture log;
    Frame();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "[TextStaticLocalizer] Label 'Nameless' has no localization key."));
    EXPECT_TRUE(
        log->Contains("[Localizer] String for key '' cannot be localized for 'English' "
                      "locale."));
    // The localizer returns a key it cannot find as the text, so the placeholder gives way to the
    // key itself.
    EXPECT_EQ(label->text(), "");
}

// The component tolerates an object with no Label: it logs a warning on the first frame and
// carries on.
TEST_F(TextStaticLocalizerTest, AnObjectWithoutALabelSaysSo) {
    Engine::GameObject* go = scene.CreateGameObject("Bare");
    Engine::ScopedLogCapture log;
    go->AddComponent<TextStaticLocalizer>()->stringKey = "menu.title";
    Frame();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "[TextStaticLocalizer] No supported text component to localize."));
}

TEST_F(TextStaticLocalizerTest, ADestroyedLabelStopsListening) {
    Engine::Label* label = MakeLabel("Title", "menu.title");
    Frame();
    // Counted after the first frame, when the label is already listening, so that its removal
    // shows as exactly one fewer.
    const int before = Localizer::Instance().OnLocaleDidChange.ListenerCount();
    scene.Destroy(&label->gameObject());
    // The listener count is read only after this frame has followed Destroy. The label pointer
    // must not be used from here on.
    Frame();
    EXPECT_EQ(Localizer::Instance().OnLocaleDidChange.ListenerCount(), before - 1);
    Localizer::SelectLocale("French");  // nothing dangling is called
}

}  // namespace
