// Protocol attachment to an ETH instance, its discriminator lists, and the
// receive-address list with its multicast filter.
#include <cstring>

#include "ethint.h"
#include "mono.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

constexpr uint16_t ETH_ADDR_UNICAST = 1;
constexpr uint16_t ETH_ADDR_MULTICAST = 2;
constexpr uint16_t ETH_ADDR_BROADCAST = 3;
constexpr uint32_t ETH_ADDR_STATUS_BROADCAST = 4;
constexpr uint32_t ETH_ADDR_STATUS_ENTRY = 1;
constexpr uint32_t ETH_ADDR_STATUS_HEAD = 2;
constexpr uint32_t ETH_SLOTS_ATTACHABLE = 32;
constexpr uint32_t ETH_MAX_LENGTH_FIELD = 1500;

// Orders addresses as the list keeps them: first four bytes, then the last two.
int ethAddrCompare_f(const uint8_t *a, const uint8_t *b) { return std::memcmp(a, b, 6); }

bool ethAddrZero_f(const uint8_t *address)
{
    static constexpr uint8_t ZERO[6] = {};
    return std::memcmp(address, ZERO, 6) == 0;
}

ethDiscrimNodeT *ethDiscrimHead_f(ethInstanceT *eth, uint32_t encapsulation)
{
    return encapsulation == ETH_ENCAP_ETHII ? &eth->typeList
           : encapsulation == ETH_ENCAP_8022 ? &eth->sapList
                                             : &eth->snapList;
}

void ethDiscrimCacheClear_f(ethInstanceT *eth, uint32_t encapsulation)
{
    (encapsulation == ETH_ENCAP_ETHII ? eth->typeCache
     : encapsulation == ETH_ENCAP_8022 ? eth->sapCache
                                       : eth->snapCache) = nullptr;
}

// The request's discriminator as a list key.
void ethRequestKey_f(const ethProtocolAttachT *request, uint32_t *key, uint16_t *protocolId)
{
    *key = 0;
    *protocolId = 0;
    if (request->typeValue == nullptr)
        return;
    switch (request->encapsulation) {
    case ETH_ENCAP_ETHII:
        *key = *static_cast<const uint16_t *>(request->typeValue);
        break;
    case ETH_ENCAP_8022:
        *key = *static_cast<const uint8_t *>(request->typeValue);
        break;
    case ETH_ENCAP_SNAP: {
        const auto *snap = static_cast<const ethSnapKeyT *>(request->typeValue);
        *key = snap->oui & 0xFFFFFF;
        *protocolId = snap->protocolId;
        break;
    }
    default:
        break;
    }
}

void ethDiscrimAdd_f(ethInstanceT *eth, ethProtocolSlotT *slot, uint32_t key, uint16_t protocolId)
{
    if (slot->encapsulation == ETH_ENCAP_RAW) {
        eth->rawSlot = slot->slot;
        return;
    }
    auto *node = static_cast<ethDiscrimNodeT *>(utlFreeListGetZeroed(&ethModule_g.nodeList));
    ethDiscrimNodeT *head = ethDiscrimHead_f(eth, slot->encapsulation);
    node->slot = slot->slot;
    node->key = key;
    node->protocolId = protocolId;
    node->next = head;
    node->prev = head->prev;
    head->prev->next = node;
    head->prev = node;
    slot->node = node;
}

void ethDiscrimRemove_f(ethInstanceT *eth, ethProtocolSlotT *slot)
{
    if (slot->encapsulation == ETH_ENCAP_RAW) {
        eth->rawSlot = ETH_SLOT_NONE;
        return;
    }
    ethDiscrimCacheClear_f(eth, slot->encapsulation);
    ethDiscrimNodeT *node = slot->node;
    if (node == nullptr)
        return;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    utlFreeListPut(&ethModule_g.nodeList, node);
    slot->node = nullptr;
}

// The settings the repeated attachment must match.
bool ethSameSettings_f(const ethInstanceT *eth, const ethProtocolSlotT *owner, const ethProtocolAttachT *request)
{
    const uint8_t *address = ethAddrZero_f(request->macAddress) ? eth->config->macAddress : request->macAddress;
    return owner->receive == request->receive && owner->transmitDone == request->transmitDone &&
           owner->promiscuous == request->promiscuous && owner->ownSourceAddress == request->ownSourceAddress &&
           owner->keepFcs == request->keepFcs && owner->buildHeader == request->buildHeader &&
           owner->allTypes == request->allTypes && owner->userWord == request->userData &&
           owner->insertTag == request->insertTag && std::memcmp(owner->stationAddress, address, 6) == 0;
}

void ethAddrFilterCall_f(ethInstanceT *eth, uint32_t (*operation)(ethInstanceT *, const uint8_t *),
                         const uint8_t *address)
{
    monoAppIntLock();
    const uint32_t started = operation(eth, address);
    monoAppIntUnlock();
    if (started != 0) {
        eth->addrTimerRunning = 1;
        eth->addrChangePending = 1;
        utlTimerStart(&eth->addrTimer);
    }
}

void ethPromiscuousSet_f(ethInstanceT *eth, uint32_t on)
{
    eth->promiscOn = static_cast<uint8_t>(eth->ops.setPromiscuous(eth, on));
    if (on != 0 && eth->promiscOn == 1)
        eth->promiscuousTv = IF_ENABLED;
    if (on == 0 && eth->promiscOn == 0)
        eth->promiscuousTv = IF_DISABLED;
}

uint32_t ethAttachCheck_f(ethInstanceT *eth, ethProtocolAttachT *request, uint32_t key)
{
    if (eth == nullptr || request->instance >= ethInstanceCount)
        return ETH_ATTACH_NO_INSTANCE;
    if (request->testMode != 0 && eth->testModeOn != 0)
        return ETH_ATTACH_TEST_EXISTS;
    if (request->encapsulation > ETH_ENCAP_RAW)
        return ETH_ATTACH_BAD_ENCAP;
    if (request->allTypes != 0)
        return request->encapsulation == ETH_ENCAP_RAW ? ETH_ATTACH_BAD_ENCAP : ETH_ATTACH_OK;
    if ((request->encapsulation == ETH_ENCAP_8022 && (key == 0xFF || key == 0xAA)) ||
        (request->encapsulation == ETH_ENCAP_ETHII && key <= ETH_MAX_LENGTH_FIELD))
        return ETH_ATTACH_RESERVED;
    return ETH_ATTACH_OK;
}

// Display names by discriminator text (lower-case hexadecimal).
struct ethProtocolNameT {
    const char *name;
    const char *discriminator;
};
constexpr ethProtocolNameT PROTOCOL_NAMES[] = {
    {"SNA Path Control", "04"}, {"PROWAY-LAN", "0e"}, {"Spanning tree", "42"}, {"EIA-RS", "4e"},
    {"PROWAY", "8e"}, {"Novell 802.2", "e0"}, {"Netbeui", "f0"}, {"ISO CLNS IS", "fe"},
    {"XEROX PUP", "0200"}, {"PUP Addr Trans", "0201"}, {"XEROX NS IDP", "0600"}, {"IP", "0800"},
    {"X.75 Internet", "0801"}, {"NBS Internet", "0802"}, {"ECMA Internet", "0803"}, {"Chaosnet", "0804"},
    {"X.25 Level 3", "0805"}, {"ARP", "0806"}, {"XNS Compat", "0807"}, {"Banyan Systems", "0bad"},
    {"BBN Simnet", "5208"}, {"DEC MOP Dump/Ld", "6001"}, {"DEC MOP Rem Cons", "6002"}, {"DEC DECNET", "6003"},
    {"DEC LAT", "6004"}, {"DEC Diagnostic", "6005"}, {"DEC Customer", "6006"}, {"DEC LAVC", "6007"},
    {"RARP", "8035"}, {"DEC LANBridge", "8038"}, {"DEC Encryption", "803d"}, {"Appletalk", "809b"},
    {"IBM SNA", "80d5"}, {"AppleTalk AARP", "80f3"}, {"Novell II", "8137"}, {"SNMP", "814c"},
    {"IPv6", "86dd"}, {"Novell802.3", "ffff"}, {"ETHERTALK 2 AARP", "00000080f3"},
    {"Novell SNAP", "0000008137"}, {"ETHERTALK 2", "080007809b"}, {"PPPoE Discovery", "8863"},
    {"PPPoE Session", "8864"},
};
constexpr const char *ALL_NAMES[] = {"All Ethernet ", "All 802.2    ", "All SNAP     ", "-               "};
constexpr const char *NO_NAME = "-               ";

}  // namespace

const char *ethProtocolNameGet(uint32_t encapsulation, uint32_t key, uint16_t protocolId, uint32_t allTypes)
{
    if (encapsulation > ETH_ENCAP_RAW)
        return NO_NAME;
    if (allTypes != 0)
        return ALL_NAMES[encapsulation];
    char text[16];
    switch (encapsulation) {
    case ETH_ENCAP_ETHII:
        utlSprint(text, "%x", key, 4);
        break;
    case ETH_ENCAP_8022:
        utlSprint(text, "%x", key, 2);
        break;
    case ETH_ENCAP_SNAP:
        utlSprint(text, "%x%x", key, 6, uint32_t{protocolId}, 4);
        break;
    default:
        utlSprint(text, "ffff");
        break;
    }
    for (const ethProtocolNameT &entry : PROTOCOL_NAMES)
        if (utlStringCaseCompare(entry.discriminator, text) == 0)
            return entry.name;
    return NO_NAME;
}

void ethRcvAddrInit(ethInstanceT *eth)
{
    ethRcvAddrT *head = &eth->rcvAddrList;
    head->next = head->prev = head;
    head->status = ETH_ADDR_STATUS_HEAD;
    head->ifIndex = eth->ifRecord->ifIndex;
    std::memset(eth->mcastFilter, 0, sizeof eth->mcastFilter);
}

void ethRcvAddrAdd(const uint8_t *address, ethInstanceT *eth)
{
    ethRcvAddrT *head = &eth->rcvAddrList;
    ethRcvAddrT *before = head;
    if (ethIsBroadcast(address)) {
        if (head->prev != head && head->prev->kind == ETH_ADDR_BROADCAST)
            return;
    } else {
        for (ethRcvAddrT *entry = head->next; entry != head; entry = entry->next) {
            const int order = ethAddrCompare_f(entry->address, address);
            if (order == 0) {
                ++entry->references;
                return;
            }
            if (order > 0) {
                before = entry;
                break;
            }
        }
    }
    auto *entry = static_cast<ethRcvAddrT *>(utlFreeListGetZeroed(&ethModule_g.addrList));
    std::memcpy(entry->address, address, 6);
    entry->references = 1;
    const bool broadcast = ethIsBroadcast(address);
    entry->kind = broadcast ? ETH_ADDR_BROADCAST : ethIsGroup(address) ? ETH_ADDR_MULTICAST : ETH_ADDR_UNICAST;
    entry->status = broadcast ? ETH_ADDR_STATUS_BROADCAST : ETH_ADDR_STATUS_ENTRY;
    entry->ifIndex = eth->ifRecord->ifIndex;
    entry->next = before;
    entry->prev = before->prev;
    before->prev->next = entry;
    before->prev = entry;
    ethAddrFilterCall_f(eth, eth->ops.addressAdded, address);
    if (eth->promiscOn == 1)
        eth->promiscuousTv = IF_ENABLED;
}

void ethRcvAddrRemove(const uint8_t *address, ethInstanceT *eth)
{
    ethRcvAddrT *head = &eth->rcvAddrList;
    for (ethRcvAddrT *entry = head->next; entry != head; entry = entry->next) {
        if (std::memcmp(entry->address, address, 6) != 0)
            continue;
        if (--entry->references == 0) {
            entry->prev->next = entry->next;
            entry->next->prev = entry->prev;
            utlFreeListPut(&ethModule_g.addrList, entry);
            if (eth->suspended == 0)
                ethAddrFilterCall_f(eth, eth->ops.addressRemoved, address);
        }
        break;
    }
    if (eth->promiscOn == 0)
        eth->promiscuousTv = IF_DISABLED;
}

ethRcvAddrT *ethRcvAddrFind(const uint8_t *address, ethInstanceT *eth)
{
    ethRcvAddrT *head = &eth->rcvAddrList;
    for (ethRcvAddrT *entry = head->prev; entry != head; entry = entry->prev) {
        if (std::memcmp(entry->address, address, 6) == 0)
            return entry;
        if (std::memcmp(entry->address, address, 4) < 0)
            return nullptr;
    }
    return nullptr;
}

void ethAddrTimer(uintptr_t argument)
{
    auto *eth = reinterpret_cast<ethInstanceT *>(argument);
    eth->addrTimerRunning = 0;
    if (eth->addrChangePending == 0)
        return;
    ++eth->diag[ETH_DIAG_ADDR_LOAD_FAIL];
    if (eth->ops.addrTimeout != nullptr)
        eth->ops.addrTimeout(eth);
}

void ethProtocolAttach(ethProtocolAttachT *request)
{
    request->linkUp = 0;
    ethInstanceT *eth = request->instance < ethInstanceCount ? ethInstanceGet(request->instance) : nullptr;
    uint32_t key = 0;
    uint16_t protocolId = 0;
    ethRequestKey_f(request, &key, &protocolId);
    request->result = ethAttachCheck_f(eth, request, key);
    if (request->result != ETH_ATTACH_OK) {
        request->encapsulation = ETH_SLOT_NONE;
        return;
    }
    for (uint8_t *flag : {&request->insertTag, &request->ownSourceAddress, &request->keepFcs, &request->buildHeader,
                          &request->promiscuous, &request->allTypes})
        *flag = *flag != 0 ? 1 : 0;
    const uint32_t encapsulation = request->encapsulation;
    const uint32_t ownerSlot = request->allTypes != 0 ? eth->defaultSlot[encapsulation]
                                                      : ethDiscrimLookup(encapsulation, key, protocolId, eth);
    ethProtocolSlotT *owner = ownerSlot < ETH_SLOT_COUNT ? eth->slots[ownerSlot] : nullptr;
    bool partnering = false;
    if (owner != nullptr) {
        partnering = owner->promiscuous != request->promiscuous && owner->encapsulation == ETH_ENCAP_ETHII &&
                     owner->allTypes == 0 && (key == ETH_TYPE_IP || key == ETH_TYPE_ARP) &&
                     owner->partner == ETH_SLOT_NONE;
        if (!partnering) {
            ethProtocolSlotT *compared = owner;
            if (owner->moduleId != request->moduleId) {
                ethProtocolSlotT *partner = owner->partner < ETH_SLOT_COUNT ? eth->slots[owner->partner] : nullptr;
                if (partner == nullptr || partner->moduleId != request->moduleId) {
                    request->result = ETH_ATTACH_OTHER_MODULE;
                    request->encapsulation = ETH_SLOT_NONE;
                    return;
                }
                compared = partner;
            }
            if (!ethSameSettings_f(eth, compared, request)) {
                request->result = ETH_ATTACH_OTHER_SETTINGS;
                request->encapsulation = ETH_SLOT_NONE;
                return;
            }
            request->linkUp = ethLinkIsUp(eth);
            request->encapsulation = compared->slot;
            return;
        }
    }
    uint32_t slotNumber = ETH_SLOT_NONE;
    if (request->testMode != 0) {
        eth->testModeOn = static_cast<uint8_t>(eth->ops.setTestMode(eth, request->testMode));
        if (eth->testModeOn == 0) {
            request->result = ETH_ATTACH_TEST_REFUSED;
            request->encapsulation = ETH_SLOT_NONE;
            return;
        }
        eth->testType = 1;
        slotNumber = ETH_SLOT_TEST;
    } else {
        for (uint32_t index = 0; index < ETH_SLOTS_ATTACHABLE && slotNumber == ETH_SLOT_NONE; ++index) {
            if (eth->slots[index] == nullptr)
                slotNumber = index;
        }
        if (slotNumber == ETH_SLOT_NONE) {
            request->result = ETH_ATTACH_NO_SLOT;
            request->encapsulation = ETH_SLOT_NONE;
            return;
        }
    }
    auto *slot = static_cast<ethProtocolSlotT *>(utlFreeListGetZeroed(&ethModule_g.slotList));
    slot->slot = static_cast<uint8_t>(slotNumber);
    slot->encapsulation = static_cast<uint8_t>(encapsulation);
    slot->testMode = request->testMode;
    slot->promiscuous = request->promiscuous;
    slot->ownSourceAddress = request->ownSourceAddress;
    slot->keepFcs = request->keepFcs;
    slot->buildHeader = request->buildHeader;
    slot->allTypes = request->allTypes;
    slot->partner = ETH_SLOT_NONE;
    slot->insertTag = request->insertTag;
    slot->moduleId = request->moduleId;
    slot->receive = request->receive;
    slot->transmitDone = request->transmitDone;
    slot->linkChange = request->linkChange;
    slot->userWord = request->userData;
    slot->name = ethProtocolNameGet(encapsulation, key, protocolId, request->allTypes);
    if (ethAddrZero_f(request->macAddress))
        std::memcpy(request->macAddress, eth->config->macAddress, 6);
    std::memcpy(slot->stationAddress, request->macAddress, 6);
    eth->slots[slotNumber] = slot;
    ethRcvAddrAdd(slot->stationAddress, eth);
    if (partnering) {
        slot->partner = owner->slot;
        owner->partner = slot->slot;
        slot->node = owner->node;
        if (owner->promiscuous == 0 && owner->node != nullptr)
            owner->node->slot = slot->slot;
    } else if (slotNumber == ETH_SLOT_TEST) {
        // The test attachment gets every frame through its own slot.
    } else if (request->allTypes != 0) {
        eth->defaultSlot[encapsulation] = slot->slot;
    } else {
        ethDiscrimAdd_f(eth, slot, key, protocolId);
    }
    if (request->promiscuous != 0) {
        ++eth->promiscUsers;
        ethPromiscuousSet_f(eth, 1);
    }
    request->result = ETH_ATTACH_OK;
    request->linkUp = ethLinkIsUp(eth);
    request->encapsulation = slot->slot;
}

void ethProtocolDetach(uint32_t slotNumber, uint32_t unit)
{
    ethInstanceT *eth = ethInstanceGet(unit);
    if (eth == nullptr || slotNumber >= ETH_SLOT_COUNT || eth->slots[slotNumber] == nullptr)
        return;
    ethProtocolSlotT *slot = eth->slots[slotNumber];
    ethStationListFree(eth, slot);
    ethRcvAddrRemove(slot->stationAddress, eth);
    ethProtocolSlotT *partner = slot->partner < ETH_SLOT_COUNT ? eth->slots[slot->partner] : nullptr;
    if (slot->allTypes != 0) {
        eth->defaultSlot[slot->encapsulation] = ETH_SLOT_NONE;
    } else if (partner != nullptr) {
        partner->partner = ETH_SLOT_NONE;
        partner->node = slot->node;
        if (slot->node != nullptr)
            slot->node->slot = partner->slot;
        ethDiscrimCacheClear_f(eth, slot->encapsulation);
    } else if (slotNumber != ETH_SLOT_TEST) {
        ethDiscrimRemove_f(eth, slot);
    }
    if (slotNumber == ETH_SLOT_TEST) {
        eth->testModeOn = static_cast<uint8_t>(eth->ops.setTestMode(eth, 0));
        eth->testType = 0;
    }
    if (slot->promiscuous != 0 && eth->promiscUsers != 0 && --eth->promiscUsers == 0)
        ethPromiscuousSet_f(eth, 0);
    eth->slots[slotNumber] = nullptr;
    utlFreeListPut(&ethModule_g.slotList, slot);
}

void ethMulticastAddressAdd(const uint8_t *address, uint32_t unit)
{
    ethInstanceT *eth = unit < ethInstanceCount ? ethInstanceGet(unit) : nullptr;
    if (eth == nullptr || !ethIsGroup(address) || ethIsBroadcast(address))
        return;
    ethRcvAddrAdd(address, eth);
    eth->mcastFilter[address[5] >> 5] |= 1u << (address[5] & 31);
}

void ethMulticastAddressDelete(const uint8_t *address, uint32_t unit)
{
    ethInstanceT *eth = unit < ethInstanceCount ? ethInstanceGet(unit) : nullptr;
    if (eth == nullptr || !ethIsGroup(address) || ethIsBroadcast(address))
        return;
    ethRcvAddrRemove(address, eth);
    ethRcvAddrT *head = &eth->rcvAddrList;
    for (ethRcvAddrT *entry = head->prev; entry != head; entry = entry->prev) {
        if (entry->kind == ETH_ADDR_MULTICAST && entry->address[5] == address[5])
            return;
    }
    eth->mcastFilter[address[5] >> 5] &= ~(1u << (address[5] & 31));
}

void ethMcastAllEnable(uint32_t unit)
{
    ethInstanceT *eth = unit < ethInstanceCount ? ethInstanceGet(unit) : nullptr;
    if (eth == nullptr)
        return;
    eth->allIpMulticast = 1;
    eth->ops.rxFilterReload(eth);
}

void ethMcastAllDisable(uint32_t unit)
{
    ethInstanceT *eth = unit < ethInstanceCount ? ethInstanceGet(unit) : nullptr;
    if (eth == nullptr)
        return;
    eth->allIpMulticast = 0;
    eth->ops.rxFilterReload(eth);
}
