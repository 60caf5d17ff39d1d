/*
 * Checks which store Prefs::Current() returns and which folder Prefs::DefaultDataDir() derives
 * from the environment. Both read process-wide state, so the first test ends by installing null
 * again. The second changes variables through ScopedEnv, whose destructor puts the old values
 * back.
 */
#include "Engine/Prefs.h"

#include "Engine/PrefsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using Engine::PrefsStore;
namespace Prefs = Engine::Prefs;

namespace {

TEST(PrefsCurrentTest, FallsBackToAnInMemoryStoreAndFollowsTheInstalledOne) {
    Prefs::SetCurrent(nullptr);
    PrefsStore& fallback = Prefs::Current();
    fallback.SetInt("fallback", 1);
    EXPECT_EQ(Prefs::Current().GetInt("fallback"), 1);

    auto store = PrefsStore::OpenInMemory();
    Prefs::SetCurrent(store.get());
    EXPECT_EQ(&Prefs::Current(), store.get());
    Prefs::Current().SetString("installed", "yes");
    EXPECT_EQ(store->GetString("installed"), "yes");
    EXPECT_FALSE(fallback.HasKey("installed"));

    // Uninstalls the store while the unique_ptr still owns it, so Current() is not left referring
    // to a destroyed object.
    Prefs::SetCurrent(nullptr);
    EXPECT_EQ(&Prefs::Current(), &fallback);
}

// Sets or unsets one environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // Copied into a string because setenv or unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Not a copy: the name must outlive the object, as string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(PrefsDefaultDataDirTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/idle-arcade"},
        {nullptr, "/home/u", "/home/u/.local/share/idle-arcade"},
        {"", "/home/u", "/home/u/.local/share/idle-arcade"},
        {"relative/data", "/home/u", "/home/u/.local/share/idle-arcade"},
    };
    for (const Case& c : cases) {
        // Both guards end with each iteration, so no case sees the values of the one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(Prefs::DefaultDataDir("other"), "/xdg/other");
}

}  // namespace
