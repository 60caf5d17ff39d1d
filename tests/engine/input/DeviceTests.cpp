/*
 * Checks how locale strings become a language name and code, and how the static device state is
 * set, read and reset. LanguageFromLocale falls back to English for a locale it does not know,
 * while FindLanguage returns nothing, so a caller can tell the two apart. The environment test
 * changes the process's variables through a scoped guard and calls Device::Reset, so that the next
 * read follows the new values.
 */
#include "Engine/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Engine;

namespace {

TEST(DeviceTest, LanguageFromLocale) {
    // The code is the part before the first '_', '-', '.' or '@', in lower case: "ZH_cn.GB18030"
    // gives "zh". It is not cut at two letters, as "fil_PH" must give "fil".
    struct Case {
        const char* locale;
        const char* name;
        const char* code;
    } cases[] = {
        {"fr_FR.UTF-8", "French", "fr"},
        {"de_DE", "German", "de"},
        {"pt_BR.utf8", "Portuguese", "pt"},
        {"es-MX", "Spanish", "es"},
        {"ja", "Japanese", "ja"},
        {"ZH_cn.GB18030", "Chinese", "zh"},
        {"IT_it", "Italian", "it"},  // lower-cased the same in every locale
        {"tr_TR.UTF-8", "Turkish", "tr"},
        {"sr_RS@latin", "Serbian", "sr"},
        {"nb_NO.UTF-8", "Norwegian", "nb"},
        {"fil_PH", "Filipino", "fil"},
        {"en_GB.UTF-8", "English", "en"},
        {"C", "English", "en"},
        {"C.UTF-8", "English", "en"},
        {"POSIX", "English", "en"},
        {"", "English", "en"},
        {"xx_YY", "English", "en"},
        {"12_34", "English", "en"},
    };
    for (const auto& c : cases) {
        const Device::Language lang = Device::LanguageFromLocale(c.locale);
        EXPECT_EQ(lang.name, c.name) << c.locale;
        EXPECT_EQ(lang.code, c.code) << c.locale;
    }
}

// Names match by exact case, so "English" written in lower case finds nothing.
TEST(DeviceTest, FindLanguageByNameCodeOrLocale) {
    struct Case {
        const char* text;
        const char* name;  // none: no language
    } cases[] = {
        {"French", "French"},      {"fr", "French"},
        {"fr_FR.UTF-8", "French"}, {"Norwegian", "Norwegian"},
        {"C", "English"},          {"POSIX", "English"},
        {"english", nullptr},      {"xx_YY", nullptr},
        {"Klingon", nullptr},      {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto lang = Device::FindLanguage(c.text);
        if (c.name) {
            ASSERT_TRUE(lang) << c.text;
            EXPECT_EQ(lang->name, c.name) << c.text;
        } else {
            // The message reads lang->name only when the check fails, which is when lang holds a
            // value.
            EXPECT_FALSE(lang) << c.text << " -> " << lang->name;
        }
    }
}

// Sets or unsets one environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // A null value unsets the variable, which differs from setting it to "". The old value is
    // copied first, because setenv may invalidate the pointer from getenv.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    // Empty when the variable was not set, in which case the destructor unsets it again.
    std::optional<std::string> m_old;
};

TEST(DeviceTest, SystemLanguageFollowsTheLocaleEnvironmentInPosixOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "German"},
        {nullptr, "fr_FR.UTF-8", "es_ES.UTF-8", "French"},
        {"", "", "es_ES.UTF-8", "Spanish"},  // empty values do not count
        {nullptr, nullptr, nullptr, "English"},
    };
    for (const auto& c : cases) {
        // All three are set or unset in each case, so the locale of the machine running the test
        // cannot leak in.
        ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages),
            lang("LANG", c.lang);
        Device::Reset();
        EXPECT_EQ(Device::systemLanguage().name, c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // The guards have restored the environment by now; this drops the language read in the last
    // case.
    Device::Reset();
}

TEST(DeviceTest, DefaultsAndSettersForTheWindowLayer) {
    Device::Reset();
    EXPECT_EQ(Device::model(), "Desktop");
    EXPECT_FALSE(Device::supportsVibration());
    Device::SetModel("OnePlus 9");
    Device::SetSupportsVibration(true);
    Device::SetSystemLanguage({"Korean", "ko"});
    EXPECT_EQ(Device::model(), "OnePlus 9");
    EXPECT_TRUE(Device::supportsVibration());
    EXPECT_EQ(Device::systemLanguage(), (Device::Language{"Korean", "ko"}));
    Device::Reset();
    EXPECT_EQ(Device::model(), "Desktop");
}

}  // namespace
