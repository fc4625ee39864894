// The ping poll lines of the configuration: one "add ping poll" line per
// poll with the settings that differ from the built-in ones, and "enable
// ping poll" for the polls that run.
#include "pingpollint.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

// Optional numbers in the order of the line, each written when it differs
// from its built-in value.
struct numberItemT {
    const char *keyword;
    uint32_t pingPollSettingsT::*field;
    uint32_t builtIn;
};
constexpr numberItemT BEFORE_DESCRIPTION_f[] = {
    {"criticalinterval", &pingPollSettingsT::criticalInterval, PING_POLL_CRITICAL_DEFAULT},
};
constexpr numberItemT BEFORE_SOURCE_f[] = {
    {"failcount", &pingPollSettingsT::failCount, PING_POLL_FAIL_DEFAULT},
    {"length", &pingPollSettingsT::length, PING_POLL_LENGTH_DEFAULT},
    {"normalinterval", &pingPollSettingsT::normalInterval, PING_POLL_NORMAL_DEFAULT},
};
constexpr numberItemT AFTER_SOURCE_f[] = {
    {"timeout", &pingPollSettingsT::timeout, PING_POLL_TIMEOUT_DEFAULT},
    {"upcount", &pingPollSettingsT::upCount, PING_POLL_UP_DEFAULT},
    {"samplesize", &pingPollSettingsT::sampleSize, PING_POLL_SAMPLE_DEFAULT},
};

template <size_t n>
void numbers_f(uint16_t handle, const pingPollSettingsT &settings, const numberItemT (&items)[n])
{
    for (const numberItemT &item : items)
        if (settings.*item.field != item.builtIn)
            utlPrint(handle, " %s=%u", item.keyword, settings.*item.field);
}

void addLine_f(uint16_t handle, const pingPollT *record)
{
    const pingPollSettingsT &settings = record->settings;
    utlPrint(handle, "add ping poll=%u ipaddress=", record->poll);
    pingPollAddressPrint(handle, &settings);
    numbers_f(handle, settings, BEFORE_DESCRIPTION_f);
    // A description of more than one word is read back only in quotes.
    if (settings.description[0] != '\0') {
        const char *quote = utlCmdQuote(settings.description);
        utlPrint(handle, " description=%s%s%s", quote, settings.description, utlCmdQuoteClose(settings.description));
    }
    numbers_f(handle, settings, BEFORE_SOURCE_f);
    if (settings.sourceGiven != 0) {
        char source[PING_POLL_ADDRESS_TEXT];
        pingPollSourceText(source, &settings);
        utlPrint(handle, " sipaddress=%s", source);
    }
    numbers_f(handle, settings, AFTER_SOURCE_f);
    utlPrint(handle, "\r\n");
}

}  // namespace

void pingPollConfigWrite(uint16_t handle)
{
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll) {
        const pingPollT *record = pingPollGet(poll);
        if (record == nullptr)
            continue;
        addLine_f(handle, record);
        if (record->state != PING_POLL_DISABLED)
            utlPrint(handle, "enable ping poll=%u\r\n", poll);
    }
}
