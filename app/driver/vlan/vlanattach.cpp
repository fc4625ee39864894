// Protocol attachment: a protocol takes one of a VLAN's twelve slots for an
// encapsulation and type, its station address and callbacks; the VLAN's
// multicast groups, accept-all switch and an attachment's secondary
// station addresses.
#include <cstring>

#include "vlanint.h"

namespace {

constexpr uint8_t SAP_SNAP = 0xAA;
constexpr uint8_t SAP_RAW = 0xFF;
constexpr uint8_t SAP_GARP = 0x42;
constexpr uint16_t ETHERTYPE_MIN = 1501;

bool isZero_f(const uint8_t *mac)
{
    for (uint32_t i = 0; i < 6; ++i) {
        if (mac[i] != 0)
            return false;
    }
    return true;
}

uint32_t check_f(const vlanProtocolAttachT *request, const vlanRecordT *vlan)
{
    if (vlan == nullptr)
        return VLAN_ATTACH_NO_VLAN;
    if (request->encapsulation > VLAN_ENCAP_NETWARERAW || (request->encapsulation == VLAN_ENCAP_NETWARERAW && request->allTypes != 0))
        return VLAN_ATTACH_BAD_ENCAP;
    if (request->allTypes == 0) {
        if (request->encapsulation == VLAN_ENCAP_SAP) {
            const uint8_t sap = *static_cast<const uint8_t *>(request->typeValue);
            if (sap == SAP_RAW || sap == SAP_SNAP)
                return VLAN_ATTACH_RESERVED;
        } else if (request->encapsulation == VLAN_ENCAP_ETHII &&
                   *static_cast<const uint16_t *>(request->typeValue) < ETHERTYPE_MIN) {
            return VLAN_ATTACH_RESERVED;
        }
    }
    if (vlanDiscrimIsTaken(request, vlan) != 0)
        return VLAN_ATTACH_TAKEN;
    if (vlan->isStatic == 0) {
        const bool garp = request->moduleId == GARP_MODULE_ID && request->encapsulation == VLAN_ENCAP_SAP &&
                          request->allTypes == 0 && *static_cast<const uint8_t *>(request->typeValue) == SAP_GARP;
        if (!garp)
            return VLAN_ATTACH_DYNAMIC;
    }
    return 0;
}

vlanAttachmentT *attachment_f(uint32_t vid, uint32_t slot, vlanRecordT **vlanOut)
{
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    *vlanOut = vlan;
    if (vlan == nullptr || slot >= VLAN_SLOT_COUNT)
        return nullptr;
    return vlan->protocolSlots[slot];
}

// The secondary addresses an attacher left, with their receive addresses.
void secondaryFree_f(vlanAttachmentT *attachment, vlanRecordT *vlan)
{
    while (attachment->secondaryAddrs != nullptr) {
        vlanAttachMacT *next = attachment->secondaryAddrs->next;
        if (attachment->secondaryAddrs->own == 0)
            vlanRxAddrRemove(attachment->secondaryAddrs->mac, vlan);
        delete attachment->secondaryAddrs;
        attachment->secondaryAddrs = next;
    }
}

}  // namespace

void vlanProtocolAttach(vlanProtocolAttachT *request)
{
    vlanRecordT *vlan = vlanGetVlanPt(request->vid);
    if (const uint32_t refused = check_f(request, vlan); refused != 0) {
        request->result = refused;
        return;
    }
    uint32_t slot = 0;
    while (slot < VLAN_SLOT_COUNT && vlan->protocolSlots[slot] != nullptr)
        ++slot;
    if (slot == VLAN_SLOT_COUNT) {
        request->result = VLAN_ATTACH_FULL;
        return;
    }
    auto *attachment = new vlanAttachmentT{};
    vlan->protocolSlots[slot] = attachment;
    attachment->moduleId = request->moduleId;
    attachment->userData = request->userData;
    attachment->receive = request->receive;
    attachment->linkChange = request->linkChange;
    attachment->encapsulation = request->encapsulation;
    attachment->allTypes = request->allTypes;
    attachment->promiscuous = request->promiscuous;
    attachment->ownSourceAddress = request->ownSourceAddress;
    attachment->buildHeader = request->buildHeader;
    attachment->chainDelivery = request->chainDelivery;
    attachment->slot = slot;
    attachment->displayName = vlanProtocolDisplayName(request->allTypes, request->encapsulation, request->typeValue);
    attachment->discrimEntry = vlanDiscrimAdd(slot, request->allTypes, request->encapsulation, request->typeValue, vlan);
    if (isZero_f(request->macAddress))
        std::memcpy(request->macAddress, vlan->macAddress, 6);
    std::memcpy(attachment->macAddress, request->macAddress, 6);
    vlanRxAddrAdd(attachment->macAddress, vlan);
    request->result = VLAN_ATTACH_DONE;
    request->slot = slot;
}

void vlanProtocolDetach(uint32_t slot, uint32_t vid)
{
    vlanRecordT *vlan = nullptr;
    vlanAttachmentT *attachment = attachment_f(vid, slot, &vlan);
    if (attachment == nullptr)
        return;
    vlanRxAddrRemove(attachment->macAddress, vlan);
    vlanDiscrimRemove(slot, attachment->allTypes, attachment->encapsulation, vlan);
    vlan->protocolSlots[slot] = nullptr;
    secondaryFree_f(attachment, vlan);
    delete attachment;
}

namespace {

// The VLAN of a group address join or leave; nullptr for a VID without a
// VLAN, a unicast or the broadcast address.
vlanRecordT *groupVlan_f(const uint8_t *mac, uint32_t vid)
{
    constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if ((mac[0] & 1) == 0 || std::memcmp(mac, BROADCAST, 6) == 0)
        return nullptr;
    return vlanGetVlanPt(vid);
}

}  // namespace

void vlanMulticastAddressAdd(const uint8_t *mac, uint32_t vid)
{
    vlanRecordT *vlan = groupVlan_f(mac, vid);
    if (vlan == nullptr)
        return;
    vlanRxAddrAdd(mac, vlan);
    vlan->mcastFilter[mac[5] / 32] |= 1u << (mac[5] % 32);
}

void vlanMulticastAddressDelete(const uint8_t *mac, uint32_t vid)
{
    vlanRecordT *vlan = groupVlan_f(mac, vid);
    if (vlan == nullptr)
        return;
    vlanRxAddrRemove(mac, vlan);
    for (const vlanRxAddrT *entry = vlan->rxAddrList; entry != nullptr; entry = entry->next) {
        if (entry->kind == VLAN_ADDR_MULTICAST && entry->mac[5] == mac[5])
            return;
    }
    vlan->mcastFilter[mac[5] / 32] &= ~(1u << (mac[5] % 32));
}

void vlanMcastAllEnable(uint32_t vid, uint32_t user)
{
    if (vlanRecordT *vlan = vlanGetVlanPt(vid); vlan != nullptr)
        vlan->acceptAllMcast |= user;
}

void vlanMcastAllDisable(uint32_t vid, uint32_t user)
{
    if (vlanRecordT *vlan = vlanGetVlanPt(vid); vlan != nullptr)
        vlan->acceptAllMcast &= ~user;
}

uint32_t vlanAttachMacAdd(const uint8_t *mac, uint32_t vid, uint32_t slot)
{
    vlanRecordT *vlan = nullptr;
    vlanAttachmentT *attachment = attachment_f(vid, slot, &vlan);
    if (vlan == nullptr)
        return 1;
    if (attachment == nullptr)
        return 2;
    if ((mac[0] & 1) != 0)
        return 3;
    if (std::memcmp(mac, attachment->macAddress, 6) == 0)
        return 4;
    if (attachment->secondaryAddrs == nullptr) {
        auto *own = new vlanAttachMacT{};
        std::memcpy(own->mac, attachment->macAddress, 6);
        own->active = own->own = 1;
        attachment->secondaryAddrs = own;
    }
    for (const vlanAttachMacT *entry = attachment->secondaryAddrs; entry != nullptr; entry = entry->next) {
        if (std::memcmp(entry->mac, mac, 6) == 0)
            return 4;
    }
    // In front of the last entry: the own address's entry stays last.
    auto *entry = new vlanAttachMacT{};
    std::memcpy(entry->mac, mac, 6);
    vlanAttachMacT **at = &attachment->secondaryAddrs;
    while ((*at)->next != nullptr)
        at = &(*at)->next;
    entry->next = *at;
    *at = entry;
    vlanRxAddrAdd(mac, vlan);
    return 0;
}

uint32_t vlanAttachMacDelete(const uint8_t *mac, uint32_t vid, uint32_t slot)
{
    vlanRecordT *vlan = nullptr;
    vlanAttachmentT *attachment = attachment_f(vid, slot, &vlan);
    if (vlan == nullptr)
        return 1;
    if (attachment == nullptr)
        return 2;
    if (attachment->secondaryAddrs == nullptr)
        return std::memcmp(mac, attachment->macAddress, 6) == 0 ? 3 : 4;
    for (vlanAttachMacT **at = &attachment->secondaryAddrs; *at != nullptr; at = &(*at)->next) {
        vlanAttachMacT *entry = *at;
        if (std::memcmp(entry->mac, mac, 6) != 0)
            continue;
        if (entry->own != 0)
            return 3;
        *at = entry->next;
        delete entry;
        if (attachment->secondaryAddrs->next == nullptr) {
            delete attachment->secondaryAddrs;
            attachment->secondaryAddrs = nullptr;
        }
        vlanRxAddrRemove(mac, vlan);
        return 0;
    }
    return 4;
}
