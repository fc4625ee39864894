// Settings read once: the value a thread saw is kept until the environment
// changes, and every kind of change (the variable set, changed, set back,
// removed; another variable added or removed around it) is seen at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os_setting.h"

namespace {

constexpr char NAME[] = "QUILLON_SETTING_TEST";
constexpr char OTHER[] = "QUILLON_SETTING_TEST_OTHER";

std::string Seen(osSettingT *setting)
{
    const char *value = OsSettingGet(setting);
    return value == nullptr ? "<unset>" : value;
}

TEST(OsSetting, EveryChangeOfTheEnvironmentIsSeen)
{
    ::unsetenv(NAME);
    ::unsetenv(OTHER);
    osSettingT setting{NAME};
    struct Step {
        const char *what;
        void (*change)();
        const char *expected;
    };
    const Step steps[] = {
        {"unset at first", [] {}, "<unset>"},
        {"another added", [] { ::setenv(OTHER, "x", 1); }, "<unset>"},
        {"set", [] { ::setenv(NAME, "1", 1); }, "1"},
        {"unchanged", [] {}, "1"},
        {"changed", [] { ::setenv(NAME, "0", 1); }, "0"},
        {"set back to a value it had", [] { ::setenv(NAME, "1", 1); }, "1"},
        {"another removed before it", [] { ::unsetenv(OTHER); }, "1"},
        {"removed", [] { ::unsetenv(NAME); }, "<unset>"},
        {"another added again", [] { ::setenv(OTHER, "y", 1); }, "<unset>"},
        {"set after another was removed",
         [] {
             ::unsetenv(OTHER);
             ::setenv(NAME, "again", 1);
         },
         "again"},
        {"empty", [] { ::setenv(NAME, "", 1); }, ""},
    };
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(Seen(&setting), step.expected) << step.what;
        const char *looked = std::getenv(NAME);
        EXPECT_EQ(Seen(&setting), looked == nullptr ? "<unset>" : looked) << step.what;
    }
    ::unsetenv(NAME);
}

}  // namespace
