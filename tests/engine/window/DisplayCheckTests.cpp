/*
 * Checks how Window::HasDisplay answers for different display variables, and what it leaves in the
 * reason string. Each case sets the variables through a scoped guard first, because the check is
 * read against the process environment, and the guard undoes them when the scope ends.
 */
#include "Engine/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace Engine;

namespace {

// Sets or clears environment variables for one test, putting them back afterwards.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the variable changes, since getenv's pointer may not
        // survive setenv.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Newest first, so a name set twice ends on its original value.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DisplayCheck, NoDisplayServerIsOneClearLine) {
    struct Case {
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "no display: DISPLAY is not set (use --headless, or run under xvfb-run)"},
        {":4242", "no display: "},  // nothing listens there
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.Set("SDL_VIDEODRIVER", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        env.Set("DISPLAY", c.display);
        std::string reason;
        EXPECT_FALSE(Window::HasDisplay(&reason)) << (c.display ? c.display : "unset");
        // rfind from position 0 is a prefix test, so the wording after the prefix is free.
        EXPECT_EQ(reason.rfind(c.expected, 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }
}

TEST(DisplayCheck, AnExplicitlyChosenDriverIsTrusted) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("DISPLAY", nullptr);
    // Starts non-empty to prove that success clears it.
    std::string reason = "stale";
    EXPECT_TRUE(Window::HasDisplay(&reason));
    EXPECT_TRUE(reason.empty());
}

}  // namespace
