// The ETH module's start-up, its instances and the small lookups other
// modules use.
#include <algorithm>
#include <cstring>

#include "eth.h"
#include "eth85xxT.h"
#include "ethcmd.h"
#include "ethint.h"
#include "mono.h"
#include "sys.h"
#include "utlprint.h"
#include "utlsprint.h"

ethInstanceT *ethInstanceTable[ETH_UNIT_LIMIT] = {};
ethModuleT ethModule_g{};

namespace {

ethInstanceT *ethDormantTable_f[ETH_UNIT_LIMIT] = {};

constexpr uint32_t ETH_IF_SPEED_DEFAULT = 10000000;
constexpr uint32_t ETH_LINK_TIMEOUT_DEFAULT = 60;
constexpr uint32_t ETH_IF_SPECIFIC[] = {1, 3, 6, 1, 2, 1, 10, 7};
constexpr uint32_t ETH_LINK_MONITOR_TICKS = 10;
constexpr uint32_t ETH_LINK_MONITOR_TICK_QUEUE = 1;
constexpr uint32_t ETH_RX_QUEUE_DIVISOR_MAX = 4;

void ethTimersStart_f()
{
    if (!utlTimerIsRunning(&ethModule_g.linkMonitorTimer))
        utlTimerStart(&ethModule_g.linkMonitorTimer);
}

uint32_t *ethIfCounters_f(ifRecordT *record) { return &record->ifInOctets; }
static_assert(offsetof(ifRecordT, ifOutErrors) - offsetof(ifRecordT, ifInOctets) ==
              (ETH_IF_BASELINE_COUNT - 1) * sizeof(uint32_t));

}  // namespace

bool ethIsBroadcast(const uint8_t *address) { return std::memcmp(address, ETH_BROADCAST, 6) == 0; }

uint32_t ethAddressCrc(const uint8_t *address)
{
    constexpr uint32_t POLYNOMIAL_REFLECTED = 0xEDB88320;
    uint32_t crc = 0xFFFFFFFF;
    for (uint32_t index = 0; index < ETH_MAC_SIZE; ++index) {
        crc ^= address[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ POLYNOMIAL_REFLECTED : crc >> 1;
    }
    return crc;
}

void ethWorkSet(uint16_t bit)
{
    monoAppIntLock();
    ethWork_g = static_cast<uint16_t>(ethWork_g | bit);
    monoAppIntUnlock();
}

void ethResetRequest(ethInstanceT *eth)
{
    eth->resetPending = 1;
    ethWorkSet(ETH_WORK_RESET);
}

void ethRxEventSignal(ethInstanceT *eth)
{
    eth->rxPending = 1;
    ethWorkSet(ETH_WORK_RX);
}

void ethTxReadySignal(ethInstanceT *eth)
{
    eth->txReadyPending = 1;
    eth->txStalled = 0;
    ethWorkSet(ETH_WORK_TX_READY);
}

void ethAddrChangeDone(ethInstanceT *eth) { eth->addrChangePending = 0; }

void ethIfCountersSnapshot(ethInstanceT *eth)
{
    std::memcpy(eth->ifBase, ethIfCounters_f(eth->ifRecord), sizeof eth->ifBase);
    const uint32_t ext[ETH_EXT_COUNT] = {eth->txMulticastOk, eth->txBroadcastOk, eth->rxMulticastOk,
                                         eth->rxBroadcastOk};
    std::memcpy(eth->extBase, ext, sizeof ext);
}

void ethDot3CountersSnapshot(ethInstanceT *eth) { std::memcpy(eth->dot3Base, eth->dot3, sizeof eth->dot3); }

void ethCollisionsSnapshot(ethInstanceT *eth)
{
    std::memcpy(eth->collisionBase, eth->collisionFreq, sizeof eth->collisionFreq);
}

void ethDiagCountersSnapshot(ethInstanceT *eth)
{
    std::memcpy(eth->diagBase, eth->diag, sizeof eth->diag);
    std::memcpy(eth->deviceBase, eth->device, sizeof eth->device);
}

void ethModuleInit()
{
    std::fill(std::begin(ethInstanceTable), std::end(ethInstanceTable), nullptr);
    std::fill(std::begin(ethDormantTable_f), std::end(ethDormantTable_f), nullptr);
    ethWork_g = 0;
    ethModule_g.initialised = false;
    ethCmdMessagesInstall();
    ethMibRegister();
    if (ethModule_g.slotList.magic == 0) {
        utlFreeListCreateReserved(&ethModule_g.slotList, sizeof(ethProtocolSlotT));
        utlFreeListCreateReserved(&ethModule_g.nodeList, sizeof(ethDiscrimNodeT));
        utlFreeListCreateReserved(&ethModule_g.addrList, sizeof(ethRcvAddrT));
    }
    utlTimerQueueInit(&ethModule_g.addrTimers, 0, nullptr, 5);
    utlTimerQueueInit(&ethModule_g.txWatchdogs, 0, nullptr, 5);
    utlTimerQueueInit(&ethModule_g.ledTimers, 0, nullptr, 1);
    utlTimerQueueInit(&ethModule_g.linkTimers, 0, nullptr, 25);
    utlTimerInit(&ethModule_g.linkMonitorTimer, ETH_LINK_MONITOR_TICK_QUEUE, ethLinkMonitor, 0);
    utlTimerTimeoutSet(&ethModule_g.linkMonitorTimer, ETH_LINK_MONITOR_TICKS);
    // No board of this system shapes its CPU port's output.
    ethModule_g.shapingAvailable = false;
    if (ethConfigUnitNext != 0)
        ethTimersStart_f();
    ethModule_g.initialised = true;
    for (uint32_t unit = 0; unit < ethConfigUnitNext && unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceCreate(unit);
        ethInstanceStart(unit, 0);
    }
    tsecLedStatusBind();
}

void ethInstanceCreate(uint32_t unit)
{
    ethConfigT *config = ethConfigTable[unit];
    if (config == nullptr)
        return;
    ethTimersStart_f();
    static_assert(sizeof(ethInstanceT) <= MONO_APP_BUFFER_USER_SIZE);
    auto *eth = static_cast<ethInstanceT *>(monoAppBufferGetSecondary());
    std::memset(eth, 0, sizeof *eth);
    ethInstanceTable[unit] = eth;
    eth->unit = static_cast<uint8_t>(unit);
    eth->config = config;
    eth->ifRecord = config->ifRecord;
    ifRecordT *record = eth->ifRecord;
    record->ifOperStatus = config->linkTestFlag != 0 ? IF_STATUS_DOWN : IF_STATUS_UP;
    record->ifAdminStatus = IF_STATUS_UP;
    record->ifLastChange = sysUptimeTicksGet();
    record->ifOutQLen = 0;
    eth->linkTest = config->linkTestFlag;
    eth->linkUpTimeout = ETH_LINK_TIMEOUT_DEFAULT;
    const uint32_t units = ethConfigUnitNext;
    const uint32_t divisor = units < ETH_RX_QUEUE_DIVISOR_MAX ? units + 1 : ETH_RX_QUEUE_DIVISOR_MAX;
    eth->rxQueueLimit = static_cast<uint16_t>((monoAppBufferLevel1Get() - monoAppBufferLevel2Get()) / divisor);
    eth->rxQueueLowLimit = ETH_RX_QUEUE_LOW_LIMIT;
    eth->rawSlot = ETH_SLOT_NONE;
    std::fill(std::begin(eth->defaultSlot), std::end(eth->defaultSlot), ETH_SLOT_NONE);
    eth->ops = *config->driverOps;
    for (ethDiscrimNodeT *head : {&eth->sapList, &eth->typeList, &eth->snapList}) {
        head->next = head->prev = head;
        head->slot = ETH_SLOT_NONE;
    }
    eth->speedMode = eth->ops.setSpeed == nullptr ? ETH_SPEED_10_HALF : ETH_SPEED_AUTO;
    ethRcvAddrInit(eth);
    utlQueueInit(&eth->txQueue);
    utlQueueInit(&eth->rxQueue);
    eth->promiscuousTv = IF_DISABLED;
    record->ifSpecificLength = sizeof ETH_IF_SPECIFIC / sizeof ETH_IF_SPECIFIC[0];
    std::copy(std::begin(ETH_IF_SPECIFIC), std::end(ETH_IF_SPECIFIC), record->ifSpecific);
    record->ifType = IF_TYPE_ISO88023;
    record->ifDescrLength = utlSprint(record->ifDescr, "eth%u", unit);
    record->ifNameLength = utlSprint(record->ifName, "eth%u", unit);
    eth->maxMtu = ETH_MTU_DEFAULT;
    record->ifMtu = ETH_MTU_DEFAULT;
    record->ifSpeed = ETH_IF_SPEED_DEFAULT;
    std::memcpy(record->ifPhysAddress, config->macAddress, ETH_MAC_SIZE);
    record->ifPhysAddressLength = ETH_MAC_SIZE;
    record->ifConnectorPresent = 1;
    record->ifPromiscuousMode = IF_DISABLED;
    ethIfCountersSnapshot(eth);
    ethDot3CountersSnapshot(eth);
    ethCollisionsSnapshot(eth);
    ethDiagCountersSnapshot(eth);
    record->ifInErrors = 0;
    eth->dot3[ETH_DOT3_ALIGNMENT] = 0;
    eth->dot3[ETH_DOT3_FCS] = 0;
    eth->diag[ETH_DIAG_MISSED_FRAMES] = 0;
    for (ethLedRecordT &led : eth->ledRecords)
        led.ledId = 0xFFFFFFFF;
}

void ethInstanceStart(uint32_t unit, uint32_t resume)
{
    ethInstanceT *eth = ethInstanceTable[unit];
    if (eth == nullptr)
        return;
    const auto argument = reinterpret_cast<uintptr_t>(eth);
    utlTimerInitInQueue(&eth->addrTimer, &ethModule_g.addrTimers, ethAddrTimer, argument);
    utlTimerInitInQueue(&eth->txWatchdog, &ethModule_g.txWatchdogs, ethTxWatchdog, argument);
    utlTimerInitInQueue(&eth->ledTimer, &ethModule_g.ledTimers, ethLedTimer, argument);
    utlTimerInitInQueue(&eth->linkTimer, &ethModule_g.linkTimers, ethLinkTimerExpiry, argument);
    eth->txWatchdogRunning = 0;
    eth->addrTimerRunning = 0;
    ethLedOff(eth);
    // Down until the driver, which reports the link itself, says otherwise.
    eth->operState = IF_STATUS_DOWN;
    eth->ops.init(eth);
    eth->ops.poll(eth);
    ethRcvAddrAdd(ETH_BROADCAST, eth);
    if (resume != 0)
        eth->ops.rxFilterReload(eth);
    eth->ops.rxEnable(eth, 1);
    if (resume == 0)
        ethLinkStartTake(eth);
    eth->ifRecord->ifLastChange = sysUptimeTicksGet();
    eth->suspended = 0;
}

ethInstanceT *ethInstanceGet(uint32_t unit) { return unit < ETH_UNIT_LIMIT ? ethInstanceTable[unit] : nullptr; }

ifRecordT *ethIfRecordGet(uint32_t unit)
{
    const ethInstanceT *eth = ethInstanceGet(unit);
    return eth != nullptr ? eth->ifRecord : nullptr;
}

ethConfigT *ethConfigGet(uint32_t unit) { return unit < ETH_UNIT_LIMIT ? ethConfigTable[unit] : nullptr; }

uint32_t ethInstanceExists(uint32_t unit) { return ethInstanceGet(unit) != nullptr ? 1 : 0; }

uint32_t ethGetIndexByIfIndex(uint32_t ifIndex, uint32_t *unit)
{
    for (uint32_t index = 0; index < ethInstanceCount && index < ETH_UNIT_LIMIT; ++index) {
        const ethInstanceT *eth = ethInstanceTable[index];
        if (eth != nullptr && eth->ifRecord != nullptr && eth->ifRecord->ifIndex == ifIndex) {
            *unit = index;
            return 1;
        }
    }
    return 0;
}

uint32_t ethGetIfIndex(uint32_t unit, uint32_t *ifIndex)
{
    const ifRecordT *record = ethIfRecordGet(unit);
    if (record == nullptr)
        return 0;
    *ifIndex = record->ifIndex;
    return 1;
}

const uint8_t *ethGetMacAddress(uint32_t unit)
{
    const ethInstanceT *eth = ethInstanceGet(unit);
    return eth != nullptr ? eth->config->macAddress : nullptr;
}

const uint8_t *ethMacAddressByIfIndexGet(uint32_t ifIndex)
{
    uint32_t unit = 0;
    return ethGetIndexByIfIndex(ifIndex, &unit) != 0 ? ethGetMacAddress(unit) : nullptr;
}

const uint8_t *ethFirstMacAddressGet() { return ethGetMacAddress(0); }

uint32_t ethSlotExists(uint32_t unit, uint32_t slot)
{
    const ethInstanceT *eth = ethInstanceGet(unit);
    return eth != nullptr && slot < ETH_SLOT_COUNT && eth->slots[slot] != nullptr ? 1 : 0;
}

uint32_t ethStatsRefreshByIfIndex(uint32_t ifIndex)
{
    uint32_t unit = 0;
    if (ethGetIndexByIfIndex(ifIndex, &unit) == 0)
        return 0;
    ethInstanceT *eth = ethInstanceTable[unit];
    if (eth->ops.statsRefresh != nullptr)
        eth->ops.statsRefresh(eth);
    return 1;
}

void ethDriverControl(uint32_t unit, uint32_t request)
{
    ethInstanceT *eth = ethInstanceGet(unit);
    if (eth != nullptr && request == 1)
        eth->ops.control(eth, request);
}

uint32_t ethMtuSet(ifRecordT *record, uint32_t mtu, uint32_t *minimum, uint32_t *maximum)
{
    uint32_t unit = 0;
    if (record == nullptr || ethGetIndexByIfIndex(record->ifIndex, &unit) == 0)
        return 1;
    const ethInstanceT *eth = ethInstanceTable[unit];
    if (mtu < ETH_MTU_MIN || mtu > eth->maxMtu) {
        *minimum = ETH_MTU_MIN;
        *maximum = eth->maxMtu;
        return 2;
    }
    record->ifMtu = mtu;
    return 0;
}

void ethMtuConfigWrite(uint16_t handle)
{
    for (uint32_t unit = 0; unit < ETH_UNIT_LIMIT; ++unit) {
        const ifRecordT *record = ethIfRecordGet(unit);
        if (record != nullptr && record->ifMtu != ETH_MTU_DEFAULT)
            utlPrint(handle, "set int=eth%u mtu=%u\r\n", unit, record->ifMtu);
    }
}
