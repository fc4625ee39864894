// The Log module's GUI page: each request writes one kind of object of
// module 57 from the log's state as it stands. This file holds the dispatch,
// the field writers and the small objects (status, counters, stores,
// outstanding router messages, reception entries, delivery counts).
#include "log.h"

#include <cstring>

#include "guiobject.h"
#include "logint.h"
#include "sysmod.h"

namespace {

constexpr uint32_t NUMBER_WIDTH = 4;
constexpr uint32_t FLAG_WIDTH = 4;
constexpr uint32_t ADDRESS_WIDTH = 4;
// A set password is shown as this, whatever its length.
constexpr char PASSWORD_MASK[] = "********";
// Room for the log's zone as the status view writes it.
constexpr uint32_t ZONE_TEXT_SIZE = 64;

constexpr uint32_t KIND_STATUS = 1;
constexpr uint32_t KIND_COUNTERS = 2;
constexpr uint32_t KIND_STORES = 3;
constexpr uint32_t KIND_PENDING = 4;
constexpr uint32_t KIND_RECEPTION = 5;
constexpr uint32_t KIND_DEFINITIONS = 6;
constexpr uint32_t KIND_FILTERS = 7;
constexpr uint32_t KIND_DELIVERIES = 8;
constexpr uint32_t KIND_TEMPORARY_FULL = 9;
constexpr uint32_t KIND_TEMPORARY_TEXT = 10;
constexpr uint32_t KIND_PERMANENT_FULL = 11;

void status_f()
{
    char zone[ZONE_TEXT_SIZE];
    logZoneText(logGlobal_g.utcOffset, LOG_ZONE_TEXT_VIEW, zone, sizeof zone);
    guiStartObject(LOG_MODULE_LOG, KIND_STATUS);
    logGuiFlag(1, logGlobal_g.logEnabled);
    logGuiFlag(2, logGlobal_g.generationEnabled);
    logGuiFlag(3, logGlobal_g.receptionEnabled);
    logGuiFlag(4, logGlobal_g.outputEnabled);
    logGuiText(5, zone);
    logGuiNumber(6, logGlobal_g.messageCounter, NUMBER_WIDTH);
    logGuiNumber(7, logOutputCount(), NUMBER_WIDTH);
    guiEndObject();
}

// Fields 10 to 30 in the order of the counters display.
void counters_f()
{
    const logProtocolCountersT &protocol = logProtocolCounters_g;
    const uint32_t counters[] = {
        logOutputState_g.idleLoopPasses, protocol.transmitPasses,  logGlobal_g.generated,
        protocol.syslogReceived,         protocol.oldReceived,     protocol.newReceived,
        protocol.syslogRejected,         protocol.oldRejected,     protocol.newRejected,
        logGlobal_g.rejectedDisabled,    logGlobal_g.rejectedGeneration,
        logGlobal_g.rejectedReception,   logGlobal_g.rejectedBad,  logGlobal_g.invalidTime,
        protocol.syslogTransmitted,      protocol.newTransmitted,  protocol.newRetransmitted,
        protocol.newAcksSent,            protocol.oldAcksSent,     protocol.newAcksReceived,
        protocol.newFailed,
    };
    constexpr uint32_t FIRST_FIELD = 10;
    guiStartObject(LOG_MODULE_LOG, KIND_COUNTERS);
    uint32_t field = FIRST_FIELD;
    for (const uint32_t counter : counters)
        logGuiNumber(field++, counter, NUMBER_WIDTH);
    guiEndObject();
}

void stores_f()
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definition == nullptr)
            continue;
        uint32_t ramCount = 0, nvsCount = 0, ramMaximum = 0, nvsMaximum = 0;
        logStoreCounts(number, &ramCount, &nvsCount, &ramMaximum, &nvsMaximum);
        guiStartObject(LOG_MODULE_LOG, KIND_STORES);
        logGuiNumber(40, number, NUMBER_WIDTH);
        logGuiNumber(41, ramCount, NUMBER_WIDTH);
        logGuiNumber(42, ramMaximum, NUMBER_WIDTH);
        logGuiNumber(43, nvsCount, NUMBER_WIDTH);
        logGuiNumber(44, nvsMaximum, NUMBER_WIDTH);
        logGuiNumber(45, definition->type, NUMBER_WIDTH);
        guiEndObject();
    }
}

void pending_f()
{
    logRouterPendingViewT view{};
    for (uint32_t index = 0; logRouterPendingAt(index, &view) != 0; ++index) {
        guiStartObject(LOG_MODULE_LOG, KIND_PENDING);
        logGuiNumber(50, view.definition, NUMBER_WIDTH);
        logGuiNumber(51, view.sequence, NUMBER_WIDTH);
        logGuiNumber(52, view.lastMinute, NUMBER_WIDTH);
        logGuiNumber(53, view.attempts, NUMBER_WIDTH);
        logGuiNumber(54, view.delay, NUMBER_WIDTH);
        guiEndObject();
    }
}

void reception_f()
{
    for (uint32_t index = 0;; ++index) {
        const logReceiveEntryT *entry = logReceiveAt(index);
        if (entry == nullptr)
            return;
        guiStartObject(LOG_MODULE_LOG, KIND_RECEPTION);
        logGuiNumber(60, entry->allow, NUMBER_WIDTH);
        logGuiNumber(61, entry->address, NUMBER_WIDTH);
        logGuiNumber(62, entry->mask, NUMBER_WIDTH);
        logGuiNumber(63, entry->protocols, NUMBER_WIDTH);
        logGuiPassword(64, entry->password);
        guiEndObject();
    }
}

void deliveries_f()
{
    const uint32_t hostId = sysHostIdGet();
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definition == nullptr)
            continue;
        guiStartObject(LOG_MODULE_LOG, KIND_DELIVERIES);
        logGuiText(72, logGuiDestinationName(definition->type));
        logGuiNumber(155, hostId, NUMBER_WIDTH);
        logGuiNumber(120, number, NUMBER_WIDTH);
        logGuiNumber(121, logOutputProcessedGet(number), NUMBER_WIDTH);
        logGuiDestinationDetail(definition);
        guiEndObject();
    }
}

}  // namespace

void logGuiNumber(uint32_t field, uint32_t value, uint32_t width)
{
    // The engine copies the value's bytes as they lie, so each width gets
    // a variable of its own size.
    const auto byte = static_cast<uint8_t>(value);
    const auto half = static_cast<uint16_t>(value);
    switch (width) {
    case 1:
        guiAddField(field, width, GUI_FIELD_NUMBER, &byte, 0);
        break;
    case 2:
        guiAddField(field, width, GUI_FIELD_NUMBER, &half, 0);
        break;
    default:
        guiAddField(field, NUMBER_WIDTH, GUI_FIELD_NUMBER, &value, 0);
        break;
    }
}

void logGuiFlag(uint32_t field, uint32_t value)
{
    const uint32_t flag = value != 0 ? 1 : 0;
    guiAddField(field, FLAG_WIDTH, GUI_FIELD_FLAG, &flag, 0);
}

void logGuiAddress(uint32_t field, uint32_t address)
{
    guiAddField(field, ADDRESS_WIDTH, GUI_FIELD_ADDRESS, &address, 0);
}

void logGuiText(uint32_t field, const char *text)
{
    guiAddField(field, static_cast<uint32_t>(std::strlen(text)), GUI_FIELD_TEXT, text, 0);
}

void logGuiPassword(uint32_t field, const char *password)
{
    logGuiText(field, password[0] != '\0' ? PASSWORD_MASK : "");
}

uint32_t logGuiPageDispatch(uint8_t request)
{
    switch (request) {
    case KIND_STATUS:
        status_f();
        break;
    case KIND_COUNTERS:
        counters_f();
        break;
    case KIND_STORES:
        stores_f();
        break;
    case KIND_PENDING:
        pending_f();
        break;
    case KIND_RECEPTION:
        reception_f();
        break;
    case KIND_DEFINITIONS:
        logGuiDefinitions();
        break;
    case KIND_FILTERS:
        logGuiFilters();
        break;
    case KIND_DELIVERIES:
        deliveries_f();
        break;
    case KIND_TEMPORARY_FULL:
        logGuiRecordsFull(LOG_OUTPUT_TEMPORARY, KIND_TEMPORARY_FULL);
        break;
    case KIND_TEMPORARY_TEXT:
        logGuiRecordTexts();
        break;
    case KIND_PERMANENT_FULL:
        logGuiRecordsFull(LOG_OUTPUT_PERMANENT, KIND_PERMANENT_FULL);
        break;
    default:
        return 0;
    }
    return 1;
}
