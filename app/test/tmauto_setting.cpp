// The burn-in's settings, read from the environment at the first use after
// start: the factory access code ENABLE TEST AUTOBURNIN asks for, and the
// shortened first wait and interface-test duration that tests of a whole
// run use.
#include <cstdlib>
#include <cstring>

#include "tmauto.h"

namespace {

constexpr char ACCESS_CODE_DEFAULT_f[] = "QUIRMEDOLVEX";
static_assert(sizeof ACCESS_CODE_DEFAULT_f - 1 == TM_AUTO_ACCESS_CODE_LENGTH);

struct settingsT {
    bool read = false;
    char accessCode[TM_AUTO_ACCESS_CODE_LENGTH + 1] = {};
    uint32_t ifTestSeconds = TM_AUTO_IFTEST_SECONDS;
    uint32_t startSeconds = TM_AUTO_START_SECONDS;
};
settingsT settings_f;

bool accessCodeValid_f(const char *text)
{
    if (text == nullptr || std::strlen(text) != TM_AUTO_ACCESS_CODE_LENGTH)
        return false;
    for (uint32_t i = 0; i < TM_AUTO_ACCESS_CODE_LENGTH; ++i)
        if (text[i] < 'A' || text[i] > 'Z')
            return false;
    return true;
}

// 1..`longest` whole seconds, digits only; anything else keeps `longest`,
// the default.
uint32_t secondsParse_f(const char *text, uint32_t longest)
{
    if (text == nullptr || *text == '\0' || std::strlen(text) > 4)
        return longest;
    uint32_t value = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return longest;
        value = value * 10 + static_cast<uint32_t>(*c - '0');
    }
    return value >= 1 && value <= longest ? value : longest;
}

const settingsT &settings_fGet()
{
    if (!settings_f.read) {
        const char *code = std::getenv(TM_AUTO_ACCESS_CODE_ENV);
        std::memcpy(settings_f.accessCode, accessCodeValid_f(code) ? code : ACCESS_CODE_DEFAULT_f,
                    TM_AUTO_ACCESS_CODE_LENGTH);
        settings_f.ifTestSeconds = secondsParse_f(std::getenv(TM_AUTO_IFTEST_SECONDS_ENV), TM_AUTO_IFTEST_SECONDS);
        settings_f.startSeconds = secondsParse_f(std::getenv(TM_AUTO_START_SECONDS_ENV), TM_AUTO_START_SECONDS);
        settings_f.read = true;
    }
    return settings_f;
}

}  // namespace

void tmAutoSettingsReread() { settings_f.read = false; }

BOOL tmAutoPasswordMatches(const char *password)
{
    if (password == nullptr)
        return FALSE;
    const char *code = settings_fGet().accessCode;
    // Every character of the code is looked at, whatever the password, so
    // the time taken tells nothing of where they first differ.
    const size_t length = strnlen(password, TM_AUTO_ACCESS_CODE_LENGTH + 1);
    uint32_t difference = length == TM_AUTO_ACCESS_CODE_LENGTH ? 0 : 1;
    for (uint32_t i = 0; i < TM_AUTO_ACCESS_CODE_LENGTH; ++i) {
        const uint8_t given = i < length ? static_cast<uint8_t>(password[i]) : 0;
        difference |= given ^ static_cast<uint8_t>(code[i]);
    }
    return difference == 0 ? TRUE : FALSE;
}

uint32_t tmAutoIfTestSeconds() { return settings_fGet().ifTestSeconds; }

uint32_t tmAutoStartSeconds() { return settings_fGet().startSeconds; }
