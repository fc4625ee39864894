// Link monitoring: the link of each instance from its driver, a board
// signal or the traffic seen, announced after a debounce; and the activity
// LED that blinks with traffic.
#include <cstring>

#include "ethint.h"
#include "mono.h"
#include "shim_board_regbit.h"
#include "trg.h"
#include "utlval.h"

namespace {

constexpr uint8_t ETH_LED_PHASE_ON = 0x01;
constexpr uint8_t ETH_LED_PHASE_OFF = 0x02;
constexpr uint8_t ETH_LED_MORE = 0x04;
constexpr uint8_t ETH_LED_PHASE_BITS = 0x0F;
constexpr uint8_t ETH_LED_BLINKING = 0x10;
constexpr uint32_t ETH_LINK_TEST_LENGTH = 60;
constexpr uint32_t ETH_LINK_TIMEOUT_DIVISOR = 10;
constexpr uint32_t ETH_TRG_DOWN = 2;

uint32_t ethLinkSignalActive_f(const ethInstanceT *eth)
{
    const ethConfigT *config = eth->config;
    if (config->linkSignalRegister == nullptr)
        return 0;
    return (*config->linkSignalRegister & config->linkSignalMask) != config->linkSignalDownValue ? 1 : 0;
}

void ethLinkGo_f(ethInstanceT *eth, uint8_t state)
{
    utlTimerStart(&eth->linkTimer);
    eth->operState = state;
}

void ethLinkSignalPoll_f(ethInstanceT *eth)
{
    const uint32_t active = ethLinkSignalActive_f(eth);
    if (active != 0 && eth->operState == IF_STATUS_DOWN)
        ethLinkGo_f(eth, IF_STATUS_UP);
    else if (active == 0 && eth->operState == IF_STATUS_UP)
        ethLinkGo_f(eth, IF_STATUS_DOWN);
}

void ethLinkPeriodClear_f(ethInstanceT *eth)
{
    eth->txOkSeen = 0;
    eth->txErrorSeen = 0;
    eth->rxSeen = 0;
}

// A 60-byte frame to the instance's own address, type 9000.
void ethLinkTestSend_f(ethInstanceT *eth)
{
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    std::memset(packet, 0, sizeof *packet + sizeof(ethPktInfoT));
    auto *bytes = reinterpret_cast<uint8_t *>(packet);
    packet->data = bytes + ETH_PKT_DATA_OFFSET;
    packet->length = ETH_LINK_TEST_LENGTH;
    packet->totalLength = ETH_LINK_TEST_LENGTH;
    std::memcpy(packet->data, eth->config->macAddress, 6);
    std::memcpy(packet->data + 6, eth->config->macAddress, 6);
    packet->data[12] = static_cast<uint8_t>(ETH_TYPE_LINK_TEST >> 8);
    packet->data[13] = static_cast<uint8_t>(ETH_TYPE_LINK_TEST);
    ethPktInfoT *info = ethPktInfo(packet);
    info->unit = eth->unit;
    info->release = 1;
    info->slot = ETH_SLOT_TEST;
    info->pieceCount = 1 | ETH_PIECES_APPEND_FCS;
    ++eth->ifRecord->ifOutNUcastPkts;
    ++eth->ifRecord->ifOutQLen;
    if (ethTxToDriver(eth, packet) != 0) {
        --eth->ifRecord->ifOutQLen;
        monoAppBufferChainFree(packet);
    }
}

// The traffic state machine of one period.
void ethLinkTraffic_f(ethInstanceT *eth)
{
    if (eth->operState == IF_STATUS_DOWN) {
        if (eth->rxSeen != 0 || (eth->linkTest != 0 && eth->txOkSeen != 0))
            ethLinkGo_f(eth, IF_STATUS_UP);
        return;
    }
    if (eth->operState != IF_STATUS_UP)
        return;
    const bool finite = eth->linkUpTimeout != ETH_LINK_TIMEOUT_INFINITE;
    if (!((eth->linkTest == 0 && finite) || (eth->txOkSeen == 0 && eth->txErrorSeen != 0)))
        return;
    if (eth->rxSeen != 0) {
        if (eth->linkTest == 0)
            eth->missedPeriods = 0;
        return;
    }
    bool down = eth->linkTest != 0;
    if (!down && finite)
        down = eth->missedPeriods++ > eth->linkUpTimeout / ETH_LINK_TIMEOUT_DIVISOR;
    if (down) {
        ethLinkGo_f(eth, IF_STATUS_DOWN);
        eth->missedPeriods = 0;
    }
}

void ethLinkMonitorOne_f(ethInstanceT *eth)
{
    ethConfigT *config = eth->config;
    eth->ops.poll(eth);
    if (config->linkSource == ETH_LINK_SOURCE_SIGNAL) {
        ethLinkSignalPoll_f(eth);
        if (config->linkSignalSwitch != 0 && ethLinkSignalActive_f(eth) == 0) {
            config->linkSource = ETH_LINK_SOURCE_TRAFFIC;
            ethLinkPeriodClear_f(eth);
        }
        return;
    }
    if (config->linkSource != ETH_LINK_SOURCE_TRAFFIC)
        return;
    if (config->linkSignalSwitch != 0 && ethLinkSignalActive_f(eth) != 0) {
        config->linkSource = ETH_LINK_SOURCE_SIGNAL;
        ethLinkSignalPoll_f(eth);
        return;
    }
    if (ethModule_g.initialised && eth->linkTest != 0 && eth->txOkSeen == 0 && eth->txErrorSeen == 0 &&
        eth->rxSeen == 0) {
        ethLinkTestSend_f(eth);
        ethLinkPeriodClear_f(eth);
        return;
    }
    ethLinkTraffic_f(eth);
    ethLinkPeriodClear_f(eth);
}

}  // namespace

uint32_t ethLinkIsUp(const ethInstanceT *eth) { return eth->ifRecord->ifOperStatus == IF_STATUS_UP ? 1 : 0; }

uint32_t ethLinkIsUpByIndex(uint32_t unit)
{
    const ethInstanceT *eth = ethInstanceGet(unit);
    return eth != nullptr ? ethLinkIsUp(eth) : 0;
}

void ethLinkMonitor(uintptr_t)
{
    for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceT *eth = ethInstanceTable[unit];
        if (eth != nullptr && eth->suspended == 0)
            ethLinkMonitorOne_f(eth);
    }
    utlTimerStart(&ethModule_g.linkMonitorTimer);
}

void ethLinkCallbacksCall(ethInstanceT *eth)
{
    for (uint32_t index = 0; index < ETH_SLOT_TEST; ++index) {
        const ethProtocolSlotT *slot = eth->slots[index];
        if (slot == nullptr || slot->linkChange == nullptr)
            continue;
        slot->linkChange(slot->moduleId == ETH_MODULE_PPP ? eth->unit : slot->userWord, eth->operState);
    }
}

void ethLinkStateUpdate(ethInstanceT *eth)
{
    const uint32_t current = eth->ifRecord->ifOperStatus;
    const uint32_t ifId = UTL_CMD_IF_ETH + eth->unit;
    if (current != IF_STATUS_UP && eth->operState == IF_STATUS_UP) {
        ifOperStatusSet(eth->ifRecord->ifIndex, IF_STATUS_UP);
        ethLinkCallbacksCall(eth);
        trgInterfaceEventRaise(ifId, TRG_EVENT_UP);
    } else if (current == IF_STATUS_UP && eth->operState != IF_STATUS_UP) {
        ifOperStatusSet(eth->ifRecord->ifIndex, eth->operState);
        ethLinkCallbacksCall(eth);
        trgInterfaceEventRaise(ifId, ETH_TRG_DOWN);
    } else if ((current == IF_STATUS_DOWN && eth->operState == IF_STATUS_NOT_PRESENT) ||
               (current == IF_STATUS_NOT_PRESENT && eth->operState == IF_STATUS_DOWN)) {
        ifOperStatusSet(eth->ifRecord->ifIndex, eth->operState);
    }
}

// The link found when an instance starts counts at once: the debounce is
// for changes, and a port that carries the first frames after start-up is
// up from then. The driver has reported its link through `operState` in
// `init` and `poll`; a board signal tells the link itself, and without it a
// link-signal switch falls back to traffic.
void ethLinkStartTake(ethInstanceT *eth)
{
    ethConfigT *config = eth->config;
    if (config->linkSource == ETH_LINK_SOURCE_SIGNAL) {
        if (ethLinkSignalActive_f(eth) != 0)
            eth->operState = IF_STATUS_UP;
        else if (config->linkSignalSwitch != 0)
            config->linkSource = ETH_LINK_SOURCE_TRAFFIC;
    }
    if (eth->operState != IF_STATUS_UP)
        return;
    // Through the table's setter like every later change; the start's
    // state is no event, so no trigger is raised.
    ifOperStatusSet(eth->ifRecord->ifIndex, IF_STATUS_UP);
    ethLinkCallbacksCall(eth);
}

void ethLinkTimerExpiry(uintptr_t argument) { ethLinkStateUpdate(reinterpret_cast<ethInstanceT *>(argument)); }

void ethLedOff(ethInstanceT *eth)
{
    ethConfigT *config = eth->config;
    if (config->ledSignal.reg != nullptr)
        boardRegBitOff(&config->ledSignal);
    config->ledState = static_cast<uint8_t>(config->ledState & ~ETH_LED_PHASE_BITS);
}

void ethLedBlink(ethInstanceT *eth)
{
    ethConfigT *config = eth->config;
    if (eth->ifRecord->ifOperStatus != IF_STATUS_UP)
        return;
    if ((config->ledState & (ETH_LED_PHASE_ON | ETH_LED_PHASE_OFF)) != 0) {
        config->ledState |= ETH_LED_MORE;
        return;
    }
    boardRegBitOn(&config->ledSignal);
    config->ledState = static_cast<uint8_t>((config->ledState & ~ETH_LED_PHASE_BITS) | ETH_LED_PHASE_ON);
    utlTimerStart(&eth->ledTimer);
}

void ethLedTimer(uintptr_t argument)
{
    auto *eth = reinterpret_cast<ethInstanceT *>(argument);
    ethConfigT *config = eth->config;
    if (config->ledSignal.reg == nullptr)
        return;
    const uint8_t state = config->ledState;
    config->ledState = static_cast<uint8_t>(state & ~ETH_LED_PHASE_BITS);
    if ((state & ETH_LED_BLINKING) == 0) {
        boardRegBitOff(&config->ledSignal);
    } else if ((state & ETH_LED_PHASE_ON) != 0) {
        boardRegBitOff(&config->ledSignal);
        config->ledState |= ETH_LED_PHASE_OFF;
        utlTimerStart(&eth->ledTimer);
    } else if ((state & ETH_LED_MORE) != 0) {
        boardRegBitOn(&config->ledSignal);
        config->ledState |= ETH_LED_PHASE_ON;
        utlTimerStart(&eth->ledTimer);
    } else {
        boardRegBitOff(&config->ledSignal);
    }
}
