// The ping poll objects of module Ping's web page: list 1 the settings,
// list 2 the state and counters, list 3 the triggers, one object per poll
// (per trigger for list 3) in ascending poll number.
#include "gui.h"
#include "guiobject.h"
#include "pingpollint.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t LIST_SETTINGS_f = 1;
constexpr uint8_t LIST_STATUS_f = 2;
constexpr uint8_t LIST_TRIGGERS_f = 3;

constexpr uint32_t F_POLL_f = 101;
constexpr uint32_t F_POLL_AGAIN_f = 102;
constexpr uint32_t F_DESCRIPTION_f = 103;
constexpr uint32_t F_IPV4_f = 104;
constexpr uint32_t F_DESTINATION_f = 105;
constexpr uint32_t F_DESTINATION_BYTES_f = 106;  // 106..109
constexpr uint32_t F_INTERFACE_f = 110;
constexpr uint32_t F_SOURCE_f = 111;
constexpr uint32_t F_SOURCE_BYTES_f = 112;  // 112..115
constexpr uint32_t F_LENGTH_f = 116;
constexpr uint32_t F_NORMAL_f = 117;
constexpr uint32_t F_CRITICAL_f = 118;
constexpr uint32_t F_FAILCOUNT_f = 119;
constexpr uint32_t F_UPCOUNT_f = 120;
constexpr uint32_t F_SAMPLESIZE_f = 121;
constexpr uint32_t F_TIMEOUT_f = 122;
constexpr uint32_t F_ENABLED_f = 123;
constexpr uint32_t F_STATE_f = 130;
constexpr uint32_t F_CRITICAL_STATE_f = 131;
constexpr uint32_t F_UP_ENTERED_f = 132;  // 132..138: the counters
constexpr uint32_t F_TRIGGER_f = 140;
constexpr uint32_t F_TRIGGER_EVENT_f = 141;

void pollFields_f(const pingPollT *record)
{
    guiAddNumber(F_POLL_f, record->poll);
    guiAddNumber(F_POLL_AGAIN_f, record->poll);
}

void addressBytes_f(uint32_t first, uint32_t address)
{
    for (uint32_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint8_t>(address >> (24 - 8 * i));
        guiAddField(first + i, 1, GUI_FIELD_NUMBER, &byte, 0);
    }
}

void settingsObject_f(const pingPollT *record)
{
    const pingPollSettingsT &s = record->settings;
    const bool ipv4 = s.family == PING_ADDR_IP;
    char text[PING_POLL_ADDRESS_TEXT];
    guiStartObject(PING_MODULE_ID, LIST_SETTINGS_f);
    pollFields_f(record);
    guiAddText(F_DESCRIPTION_f, s.description);
    guiAddFlag(F_IPV4_f, ipv4 ? 1 : 0);
    if (ipv4)
        utlSnprint(text, sizeof text, "%I", s.destination.ipv4, 0u);
    else
        utlSnprint(text, sizeof text, "%I6", s.destination.ipv6);
    guiAddText(F_DESTINATION_f, text);
    if (ipv4)
        addressBytes_f(F_DESTINATION_BYTES_f, s.destination.ipv4);
    if (pingPollIsLinkLocal(&s) && s.interface != 0) {
        utlSnprint(text, sizeof text, "%i", s.interface, 0);
        guiAddText(F_INTERFACE_f, text);
    }
    pingPollSourceText(text, &s);
    guiAddText(F_SOURCE_f, text);
    if (ipv4)
        addressBytes_f(F_SOURCE_BYTES_f, s.sourceGiven != 0 ? s.source.ipv4 : 0);
    guiAddNumber(F_LENGTH_f, s.length);
    guiAddNumber(F_NORMAL_f, s.normalInterval);
    guiAddNumber(F_CRITICAL_f, s.criticalInterval);
    guiAddNumber(F_FAILCOUNT_f, s.failCount);
    guiAddNumber(F_UPCOUNT_f, s.upCount);
    guiAddNumber(F_SAMPLESIZE_f, s.sampleSize);
    guiAddNumber(F_TIMEOUT_f, s.timeout);
    guiAddFlag(F_ENABLED_f, record->state != PING_POLL_DISABLED ? 1 : 0);
    guiEndObject();
}

void statusObject_f(const pingPollT *record)
{
    const char *state = pingPollStateText(record);
    const bool critical = state[0] == 'C';
    guiStartObject(PING_MODULE_ID, LIST_STATUS_f);
    pollFields_f(record);
    guiAddText(F_STATE_f, record->state == PING_POLL_DISABLED ? "Disabled" : state);
    guiAddFlag(F_CRITICAL_STATE_f, critical ? 1 : 0);
    const uint32_t counters[] = {record->upStateEntered,     record->downStateEntered,     record->pingsSent,
                                 record->pingsFailedUpstate, record->pingsFailedDownstate, record->upCountCurrent,
                                 record->failCountCurrent};
    for (uint32_t i = 0; i < sizeof counters / sizeof counters[0]; ++i)
        guiAddNumber(F_UP_ENTERED_f + i, counters[i]);
    guiEndObject();
}

void triggerObject_f(const pingPollT *record, uint32_t trigger, uint32_t event)
{
    guiStartObject(PING_MODULE_ID, LIST_TRIGGERS_f);
    pollFields_f(record);
    guiAddNumber(F_TRIGGER_f, trigger);
    guiAddNumber(F_TRIGGER_EVENT_f, event);
    guiEndObject();
    guiYieldCheck();
}

}  // namespace

uint32_t pingGuiPage(uint8_t page)
{
    if (page != LIST_SETTINGS_f && page != LIST_STATUS_f && page != LIST_TRIGGERS_f)
        return 0;
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll) {
        const pingPollT *record = pingPollGet(poll);
        if (record == nullptr)
            continue;
        if (page == LIST_SETTINGS_f) {
            settingsObject_f(record);
        } else if (page == LIST_STATUS_f) {
            statusObject_f(record);
        } else {
            if (record->downTrigger != 0)
                triggerObject_f(record, record->downTrigger, PING_POLL_EVENT_DOWN);
            // The yield may have let a command delete the poll.
            record = pingPollGet(poll);
            if (record != nullptr && record->upTrigger != 0)
                triggerObject_f(record, record->upTrigger, PING_POLL_EVENT_UP);
            continue;
        }
        guiYieldCheck();
    }
    return 1;
}
