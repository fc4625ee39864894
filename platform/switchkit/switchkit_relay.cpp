// The kit's relay in CPU-port mode 2: its cookie pool, the relaying devices,
// the relay transmit and its transmit-done handling.
#include "switchkit_relay.h"

#include <bitset>
#include <mutex>

#include "switchkit_device.h"
#include "switchkit_int.h"

namespace {

struct relayStateT {
    std::mutex lock;
    std::bitset<SWITCHKIT_DEVICE_SLOTS> relaying;
    std::array<kitRelayCookieT, SWITCHKIT_RELAY_RECORDS> records{};
    std::array<bool, SWITCHKIT_RELAY_RECORDS> taken{};
    uint32_t poolSize = SWITCHKIT_RELAY_RECORDS;
    kitRelayPoolEmptyHandlerT poolEmpty = nullptr;
    kitRelayDoneT done = nullptr;
    std::vector<switchKitRelayedT> relayed;
};

relayStateT &state_f()
{
    static relayStateT state;
    return state;
}

// The pool index of a record of the pool; SWITCHKIT_RELAY_RECORDS otherwise.
uint32_t indexOf_f(const relayStateT &s, const void *cookie)
{
    for (uint32_t i = 0; i < SWITCHKIT_RELAY_RECORDS; ++i)
        if (cookie == &s.records[i])
            return i;
    return SWITCHKIT_RELAY_RECORDS;
}

}  // namespace

bool coreDeviceRelays(uint8_t device)
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    return device < SWITCHKIT_DEVICE_SLOTS && s.relaying.test(device);
}

void SwitchKitDeviceRelaysSet(uint8_t device, bool relays)
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    if (device < SWITCHKIT_DEVICE_SLOTS)
        s.relaying.set(device, relays);
}

kitRelayCookieT *coreRelayCookieGet()
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    for (uint32_t i = 0; i < s.poolSize; ++i) {
        if (!s.taken[i]) {
            s.taken[i] = true;
            s.records[i] = kitRelayCookieT{};
            s.records[i].marker = SWITCHKIT_RELAY_MARKER;
            return &s.records[i];
        }
    }
    return nullptr;
}

void coreRelayCookiePut(kitRelayCookieT *cookie)
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    const uint32_t index = indexOf_f(s, cookie);
    if (index == SWITCHKIT_RELAY_RECORDS)
        return;
    s.records[index].marker = 0;
    s.taken[index] = false;
}

uint32_t SwitchKitRelayCookiesFree()
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    uint32_t free = 0;
    for (uint32_t i = 0; i < s.poolSize; ++i)
        free += s.taken[i] ? 0 : 1;
    return free;
}

void SwitchKitRelayPoolSizeSet(uint32_t records)
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    s.poolSize = records < SWITCHKIT_RELAY_RECORDS ? records : SWITCHKIT_RELAY_RECORDS;
}

void coreRelayPoolEmptyHandlerSet(kitRelayPoolEmptyHandlerT handler)
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    s.poolEmpty = handler;
}

uint32_t coreRelayPoolEmptyOffer(uint8_t device, uint8_t *const *buffers, const uint32_t *lengths, uint32_t count)
{
    kitRelayPoolEmptyHandlerT handler = nullptr;
    {
        relayStateT &s = state_f();
        std::lock_guard guard(s.lock);
        handler = s.poolEmpty;
    }
    return handler != nullptr ? handler(device, buffers, lengths, count) : 0;
}

GT_STATUS coreRelayPacketSend(kitRelayCookieT *cookie, const uint32_t *lengths, uint32_t destinationKind)
{
    relayStateT &s = state_f();
    if (cookie == nullptr || lengths == nullptr || cookie->count == 0 || cookie->count > SWITCHKIT_RELAY_BUFFERS ||
        cookie->marker != SWITCHKIT_RELAY_MARKER)
        return GT_BAD_PARAM;
    {
        std::lock_guard guard(s.lock);
        if (indexOf_f(s, cookie) == SWITCHKIT_RELAY_RECORDS)
            return GT_BAD_PARAM;
    }
    kitTxParamsT params{};
    params.cookie = cookie;
    params.device = cookie->device;
    params.command = SWITCHKIT_TX_COMMAND_RELAY;
    const GT_STATUS status = coreTxPacketSend(params, cookie->buffers.data(), lengths, cookie->count);
    if (status != GT_OK)
        return status;
    switchKitRelayedT relayed{{}, destinationKind};
    for (uint32_t i = 0; i < cookie->count; ++i)
        relayed.frame.insert(relayed.frame.end(), cookie->buffers[i], cookie->buffers[i] + lengths[i]);
    std::lock_guard guard(s.lock);
    s.relayed.push_back(std::move(relayed));
    return GT_OK;
}

void coreRelayDoneCallbackSet(kitRelayDoneT callback)
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    s.done = callback;
}

GT_STATUS coreRelayTxDone(uint8_t device, uint8_t queue, kitSwDescT *first, uint32_t count)
{
    relayStateT &s = state_f();
    kitDevStateT *dev = kitDevState(device);
    if (dev == nullptr || first == nullptr || queue >= SWITCHKIT_CPU_QUEUES)
        return GT_BAD_PARAM;
    auto *cookie = static_cast<kitRelayCookieT *>(first->cookie);
    {
        std::lock_guard guard(s.lock);
        const uint32_t index = indexOf_f(s, cookie);
        if (index == SWITCHKIT_RELAY_RECORDS || !s.taken[index] || cookie->marker != SWITCHKIT_RELAY_MARKER)
            return GT_BAD_PARAM;
    }
    {
        std::lock_guard guard(dev->txLock);
        kitTxQueueCtrlT &control = dev->tx[queue].control;
        kitSwDescT *desc = first;
        for (uint32_t i = 0; i < count && desc != nullptr; ++i, desc = desc->next) {
            SwitchKitDescWordSet(desc->hwDesc, 0, 0);
            desc->cookie = nullptr;
        }
        control.freeCount += count;
        control.nextToComplete = desc;
    }
    kitRelayDoneT done = nullptr;
    {
        std::lock_guard guard(s.lock);
        done = s.done;
    }
    if (done != nullptr)
        done(cookie);
    coreRelayCookiePut(cookie);
    return GT_OK;
}

std::vector<switchKitRelayedT> SwitchKitRelayedTake()
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    std::vector<switchKitRelayedT> taken;
    taken.swap(s.relayed);
    return taken;
}

void SwitchKitRelayReset()
{
    relayStateT &s = state_f();
    std::lock_guard guard(s.lock);
    s.relaying.reset();
    s.taken.fill(false);
    s.poolSize = SWITCHKIT_RELAY_RECORDS;
    s.poolEmpty = nullptr;
    s.done = nullptr;
    s.relayed.clear();
}
