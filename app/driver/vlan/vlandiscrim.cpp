// The discriminators that map a frame's encapsulation and protocol value to
// the slot that attached to it, the VLAN's reference-counted receive
// addresses, and the display names of attached protocols.
#include <array>
#include <cstdio>
#include <cstring>

#include "utlstr.h"
#include "vlanint.h"

namespace {

vlanDiscrimT *discrimOf_f(vlanRecordT *vlan, uint8_t encapsulation)
{
    switch (encapsulation) {
    case VLAN_ENCAP_ETHII:
        return &vlan->ethIIDiscrim;
    case VLAN_ENCAP_SAP:
        return &vlan->llcDiscrim;
    case VLAN_ENCAP_SNAP:
        return &vlan->snapDiscrim;
    default:
        return nullptr;
    }
}

// The request's value as a discriminator entry keys it.
void valueOf_f(uint8_t encapsulation, const void *typeValue, uint32_t *value, uint16_t *protocolId)
{
    *value = 0;
    *protocolId = 0;
    if (typeValue == nullptr)
        return;
    if (encapsulation == VLAN_ENCAP_ETHII) {
        *value = *static_cast<const uint16_t *>(typeValue);
    } else if (encapsulation == VLAN_ENCAP_SAP) {
        *value = *static_cast<const uint8_t *>(typeValue);
    } else if (encapsulation == VLAN_ENCAP_SNAP) {
        const auto *words = static_cast<const uint32_t *>(typeValue);
        *value = words[0] & 0xFFFFFF;
        *protocolId = static_cast<uint16_t>(words[1]);
    }
}

int32_t macCompare_f(const uint8_t *a, const uint8_t *b)
{
    return std::memcmp(a, b, 6);
}

}  // namespace

vlanDiscrimEntryT *vlanDiscrimAdd(uint32_t slot, uint32_t all, uint8_t encapsulation, const void *value,
                                  vlanRecordT *vlan)
{
    if (encapsulation == VLAN_ENCAP_NETWARERAW) {
        vlan->rawSlot = static_cast<uint8_t>(slot);
        vlan->rawAllFlag = 1;
        return nullptr;
    }
    vlanDiscrimT *discrim = discrimOf_f(vlan, encapsulation);
    if (discrim == nullptr)
        return nullptr;
    if (all != 0) {
        discrim->allSlot = slot;
        discrim->allFlag = 1;
        return nullptr;
    }
    for (vlanDiscrimEntryT &entry : discrim->entries) {
        if (entry.used != 0)
            continue;
        entry = vlanDiscrimEntryT{};
        entry.used = 1;
        entry.slot = slot;
        entry.kind = encapsulation;
        valueOf_f(encapsulation, value, &entry.value, &entry.protocolId);
        return &entry;
    }
    return nullptr;
}

void vlanDiscrimRemove(uint32_t slot, uint32_t all, uint8_t encapsulation, vlanRecordT *vlan)
{
    if (encapsulation == VLAN_ENCAP_NETWARERAW) {
        vlan->rawAllFlag = 0;
        return;
    }
    vlanDiscrimT *discrim = discrimOf_f(vlan, encapsulation);
    if (discrim == nullptr)
        return;
    if (all != 0) {
        discrim->allFlag = 0;
        return;
    }
    const vlanAttachmentT *attachment = slot < VLAN_SLOT_COUNT ? vlan->protocolSlots[slot] : nullptr;
    if (attachment == nullptr || attachment->discrimEntry == nullptr)
        return;
    attachment->discrimEntry->used = 0;
    discrim->lastMatch = nullptr;
}

uint32_t vlanDiscrimIsTaken(const vlanProtocolAttachT *request, const vlanRecordT *vlan)
{
    if (request->encapsulation == VLAN_ENCAP_NETWARERAW)
        return vlan->rawAllFlag;
    const vlanDiscrimT *discrim = discrimOf_f(const_cast<vlanRecordT *>(vlan), request->encapsulation);
    if (discrim == nullptr)
        return 0;
    if (request->allTypes != 0)
        return discrim->allFlag;
    uint32_t value = 0;
    uint16_t protocolId = 0;
    valueOf_f(request->encapsulation, request->typeValue, &value, &protocolId);
    for (const vlanDiscrimEntryT &entry : discrim->entries) {
        if (entry.used != 0 && entry.value == value && entry.protocolId == protocolId)
            return 1;
    }
    return 0;
}

void vlanRxAddrAdd(const uint8_t *mac, vlanRecordT *vlan)
{
    constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    vlanRxAddrT **at = &vlan->rxAddrList;
    while (*at != nullptr && macCompare_f((*at)->mac, mac) < 0)
        at = &(*at)->next;
    if (*at != nullptr && macCompare_f((*at)->mac, mac) == 0) {
        if ((*at)->kind != VLAN_ADDR_BROADCAST)
            ++(*at)->refCount;
        return;
    }
    auto *entry = new vlanRxAddrT{};
    entry->refCount = 1;
    std::memcpy(entry->mac, mac, 6);
    const bool broadcast = macCompare_f(mac, BROADCAST) == 0;
    entry->kind = broadcast ? VLAN_ADDR_BROADCAST : (mac[0] & 1) != 0 ? VLAN_ADDR_MULTICAST : VLAN_ADDR_UNICAST;
    entry->classWord = broadcast ? 4 : 1;
    entry->next = *at;
    *at = entry;
}

void vlanRxAddrRemove(const uint8_t *mac, vlanRecordT *vlan)
{
    for (vlanRxAddrT **at = &vlan->rxAddrList; *at != nullptr; at = &(*at)->next) {
        vlanRxAddrT *entry = *at;
        if (macCompare_f(entry->mac, mac) != 0)
            continue;
        if (entry->kind == VLAN_ADDR_BROADCAST)
            return;
        if (--entry->refCount == 0) {
            *at = entry->next;
            delete entry;
        }
        return;
    }
}

void vlanRxAddrListFree(vlanRecordT *vlan)
{
    while (vlan->rxAddrList != nullptr) {
        vlanRxAddrT *next = vlan->rxAddrList->next;
        delete vlan->rxAddrList;
        vlan->rxAddrList = next;
    }
}

namespace {

struct protocolNameT {
    const char *name;
    const char *value;
};

constexpr std::array<protocolNameT, 40> PROTOCOLS_F{{
    {"SNA Path Control", "04"}, {"PROWAY-LAN", "0e"}, {"Spanning tree", "42"}, {"EIA-RS", "4e"},
    {"PROWAY", "8e"}, {"Novell 802.2", "e0"}, {"Netbeui", "f0"}, {"ISO CLNS IS", "fe"},
    {"XEROX PUP", "0200"}, {"PUP Addr Trans", "0201"}, {"XEROX NS IDP", "0600"}, {"IP", "0800"},
    {"X.75 Internet", "0801"}, {"NBS Internet", "0802"}, {"ECMA Internet", "0803"}, {"Chaosnet", "0804"},
    {"X.25 Level 3", "0805"}, {"ARP", "0806"}, {"XNS Compat", "0807"}, {"Banyan Systems", "0bad"},
    {"BBN Simnet", "5208"}, {"DEC MOP Dump/Ld", "6001"}, {"DEC MOP Rem Cons", "6002"}, {"DEC DECNET", "6003"},
    {"DEC LAT", "6004"}, {"DEC Diagnostic", "6005"}, {"DEC Customer", "6006"}, {"DEC LAVC", "6007"},
    {"RARP", "8035"}, {"DEC LANBridge", "8038"}, {"DEC Encryption", "803d"}, {"Appletalk", "809b"},
    {"IBM SNA", "80d5"}, {"AppleTalk AARP", "80f3"}, {"Novell II", "8137"}, {"SNMP", "814c"},
    {"Novell802.3", "ffff"}, {"ETHERTALK 2 AARP", "00000080f3"}, {"Novell SNAP", "0000008137"},
    {"ETHERTALK 2", "080007809b"},
}};

constexpr const char *NO_NAME_F = "-            ";

}  // namespace

const char *vlanProtocolDisplayName(uint32_t all, uint8_t encapsulation, const void *value)
{
    if (all != 0) {
        switch (encapsulation) {
        case VLAN_ENCAP_ETHII:
            return "All Ethernet ";
        case VLAN_ENCAP_SAP:
            return "All 802.2    ";
        case VLAN_ENCAP_SNAP:
            return "All SNAP     ";
        default:
            return NO_NAME_F;
        }
    }
    char text[16] = "";
    uint32_t key = 0;
    uint16_t protocolId = 0;
    valueOf_f(encapsulation, value, &key, &protocolId);
    if (encapsulation == VLAN_ENCAP_ETHII)
        std::snprintf(text, sizeof(text), "%04x", key);
    else if (encapsulation == VLAN_ENCAP_SAP)
        std::snprintf(text, sizeof(text), "%02x", key);
    else if (encapsulation == VLAN_ENCAP_SNAP)
        std::snprintf(text, sizeof(text), "%06x%04x", key, protocolId);
    else
        std::snprintf(text, sizeof(text), "ffff");
    for (const protocolNameT &row : PROTOCOLS_F) {
        if (utlStringCaseCompare(row.value, text) == 0)
            return row.name;
    }
    return NO_NAME_F;
}
