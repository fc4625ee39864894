// The in-process switch for traffic checks: the switch instance layer
// booted on board 255 (two instances of 12 front ports) over the recording
// driver of switch_unit.h, whose VLAN slots keep what the chips were told:
// each VLAN's members, its port association (which gives each port's PVID)
// and the calls; the VLAN module started on it. Frames sent reach the
// instances' transmit queues, one packet per port.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "if_table.h"
#include "swiprim.h"
#include "switch_unit.h"
#include "switrunk.h"
#include "vlan.h"
#include "vlan_records.h"

// What the VLAN slots of the recording driver were told.
struct switchFixtureChipT {
    std::set<uint32_t> vlans;                             // created, not destroyed
    std::map<uint32_t, switchPortMapT> untagged;          // by VID, the last port map programmed
    std::map<uint32_t, switchPortMapT> tagged;
    std::map<uint32_t, switchPortMapT> association;       // by VID
    std::map<uint32_t, int32_t> refuseCreate;             // VIDs slot 64 refuses, with the result
    std::vector<std::string> calls;                       // "create 10", "assoc+ 1", "portmap 10", ...
    std::vector<std::string> fdb;                         // "add 30 4" (VID, front port), "delete 1"
    // Called inside slot 67 (port map programming), for checks during a change.
    void (*onPortMap)(uint32_t vid) = nullptr;
    // By front port: the largest received frame (slot 34), ingress filtering
    // (slot 36) and the nested role (slot 78; 2 after the reset of slot 79).
    std::map<uint32_t, uint32_t> rxSize;
    std::map<uint32_t, uint32_t> inFilter;
    std::map<uint32_t, uint32_t> nestedRole;
    int32_t nestedAddResult = 0;  // what slot 78 answers
    // By front port: the authorisation state port authentication set last.
    std::map<uint32_t, uint32_t> authState;
};
inline switchFixtureChipT switchFixtureChip_g;

// One hand-over to a test attachment's receive callback.
struct switchFixtureDeliveryT {
    std::string who;
    absPortNumT port;
    std::vector<switchPktT *> packets;  // the chain, in order
};
inline std::vector<switchFixtureDeliveryT> switchFixtureDeliveries_g;

class switchFixture : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        switchFixtureChip_g = switchFixtureChipT{};
        switchFixtureDeliveries_g.clear();
        swmxDriverFuncs_g.vlanCreate = Create;
        swmxDriverFuncs_g.vlanDestroy = Destroy;
        swmxDriverFuncs_g.vlanSetStp = nullptr;
        swmxDriverFuncs_g.vlanSetPortMap = PortMapSet;
        swmxDriverFuncs_g.vlanAddAssoc = AssocAdd;
        swmxDriverFuncs_g.vlanDeleteAssoc = AssocDelete;
        swmxDriverFuncs_g.vlanCheckAddAssoc = AssocCheck;
        swmxDriverFuncs_g.macAdd = MacAdd;
        swmxDriverFuncs_g.macDelete = MacDelete;
        swmxDriverFuncs_g.slots34[0] = reinterpret_cast<switchSlotFnT>(reinterpret_cast<void (*)()>(MaxFrameSet));
        swmxDriverFuncs_g.slots34[2] = reinterpret_cast<switchSlotFnT>(reinterpret_cast<void (*)()>(InFilterSet));
        swmxDriverFuncs_g.vlanAddNestedPort = NestedAdd;
        swmxDriverFuncs_g.vlanDeleteNestedPort = NestedDelete;
        swmxDriverFuncs_g.portSetAuthState = AuthStateSet;
        Boot(255);
        switchRxDelivery_g.vlan = vlanRxPkt;
        for (uint32_t index = 0; index < 2; ++index) {
            for (uint32_t k = 0; k < 12; ++k)
                PortUp(index, k);
        }
        vlanInit();
        Console();
    }
    void TearDown() override
    {
        TearDownDeliveries();
        Sent();
        VlanRecordsDestroyAll();
        switchUnitTest::TearDown();
    }

    // The absolute port of front port d (1..24).
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    static switchPortMapT Ports(std::initializer_list<uint32_t> displays)
    {
        switchPortMapT map{};
        for (uint32_t d : displays)
            switchPortMapAddPort(&map, Port(d));
        return map;
    }
    static bool Has(const switchPortMapT &map, uint32_t display) { return switchPortMapIsMember(&map, Port(display)) != 0; }
    // The VID whose port association the chips hold the port in (its PVID); 0 for none.
    static uint32_t Pvid(uint32_t display)
    {
        for (const auto &[vid, map] : switchFixtureChip_g.association) {
            if (Has(map, display))
                return vid;
        }
        return 0;
    }

    // A static port-based VLAN in the list, with untagged and tagged members.
    static vlanRecordT *MakeVlan(uint32_t vid, const char *name, std::initializer_list<uint32_t> untagged = {},
                                 std::initializer_list<uint32_t> tagged = {})
    {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof(key.name), "%s", name);
        key.vid = vid;
        int32_t status = 1;
        vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
        EXPECT_EQ(status, VLAN_OK);
        if (vlan == nullptr)
            return nullptr;
        vlanListAdd(vlan);
        if (untagged.size() != 0) {
            const switchPortMapT map = Ports(untagged);
            EXPECT_EQ(vlanAddPorts(vlan, &map, 0, 0, VLAN_CONSOLE, 1, 0), 1u);
        }
        if (tagged.size() != 0) {
            const switchPortMapT map = Ports(tagged);
            EXPECT_EQ(vlanAddPorts(vlan, &map, 1, 0, VLAN_CONSOLE, 1, 0), 1u);
        }
        return vlan;
    }

    // A received frame as the switch layer hands it up: tagged with the VID,
    // from a front port (in the switch layer's words; 0 for port -2), with 4
    // FCS bytes counted in its length.
    static switchPktT *RxFrame(uint32_t vid, uint32_t display, const uint8_t *da, std::vector<uint8_t> afterTag,
                               uint32_t length = 64)
    {
        std::vector<uint8_t> head(da, da + 6);
        head.insert(head.end(), {0x02, 0x00, 0x00, 0x00, 0x00, 0x44, 0x81, 0x00, static_cast<uint8_t>(vid >> 8),
                                 static_cast<uint8_t>(vid)});
        head.insert(head.end(), afterTag.begin(), afterTag.end());
        switchPktT *packet = Frame(head, length);
        packet->totalLength = length;
        switchPktInfo(packet)->port = display == 0 ? SWITCH_PORT_NONE : Port(display);
        return packet;
    }
    // Links the packets into one chain through next.
    static switchPktT *Chain(std::initializer_list<switchPktT *> packets)
    {
        switchPktT *first = nullptr;
        switchPktT *last = nullptr;
        for (switchPktT *packet : packets) {
            packet->next = nullptr;
            (last == nullptr ? first : last->next) = packet;
            last = packet;
        }
        return first;
    }

    // A test attachment; its receive callback records as `who` (one of the
    // callbacks A, B below).
    static uint32_t Attach(uint32_t vid, uint8_t encapsulation, uint32_t type, vlanReceiveFnT receive,
                           uint8_t chain = 0, uint32_t allTypes = 0, uint32_t moduleId = 1)
    {
        vlanProtocolAttachT request{};
        request.moduleId = moduleId;
        request.userData = 0x1234;
        request.vid = vid;
        request.encapsulation = encapsulation;
        request.allTypes = allTypes;
        uint16_t type16 = static_cast<uint16_t>(type);
        uint8_t type8 = static_cast<uint8_t>(type);
        uint32_t snap[2] = {type >> 16, type & 0xFFFF};
        request.typeValue = encapsulation == VLAN_ENCAP_ETHII ? static_cast<const void *>(&type16)
                            : encapsulation == VLAN_ENCAP_SAP ? static_cast<const void *>(&type8)
                                                              : static_cast<const void *>(snap);
        request.chainDelivery = chain;
        request.buildHeader = 1;
        request.ownSourceAddress = 1;
        request.receive = receive;
        vlanProtocolAttach(&request);
        EXPECT_EQ(request.result, VLAN_ATTACH_DONE);
        return request.slot;
    }
    static void Record(const char *who, switchPktT *chain, absPortNumT port)
    {
        switchFixtureDeliveryT delivery{who, port, {}};
        for (switchPktT *packet = chain; packet != nullptr; packet = packet->next)
            delivery.packets.push_back(packet);
        switchFixtureDeliveries_g.push_back(delivery);
    }
    // Frees what the attachments were handed.
    static void TearDownDeliveries()
    {
        for (auto &delivery : switchFixtureDeliveries_g) {
            for (switchPktT *packet : delivery.packets)
                monoAppBufferChainFree(packet);
        }
        switchFixtureDeliveries_g.clear();
    }
    static void A(switchPktT *chain, absPortNumT port) { Record("A", chain, port); }
    static void B(switchPktT *chain, absPortNumT port) { Record("B", chain, port); }

    // What the transmit queues hold: the front port of each packet,
    // whether it leaves untagged and its traffic class; the packets are freed.
    struct sentT {
        uint32_t display;
        bool untagged;
        std::vector<uint8_t> frame;
        uint32_t txClass;
    };
    static std::vector<sentT> Sent()
    {
        std::vector<sentT> sent;
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstanceT *instance = switchInstTable_g[index];
            while (instance->txQueue.next != &instance->txQueue) {
                utlQueueT *link = instance->txQueue.next;
                utlQueueRemove(link);
                auto *packet = reinterpret_cast<switchPktT *>(link);
                const switchPktInfoT *info = switchPktInfo(packet);
                const uint32_t k = info->port;
                const bool untagged = ((k >= 32 ? info->untaggedMask[0] >> (k - 32) : info->untaggedMask[1] >> k) & 1) != 0;
                sent.push_back({switchPortGetDisplayNum(instance->absPort[k]), untagged,
                                std::vector<uint8_t>(packet->data, packet->data + packet->length), packet->txClass});
                monoAppBufferChainFree(packet);
            }
            // The queue is empty again: no class tail, no hand-off marker.
            for (switchPktT *&tail : instance->prioTail)
                tail = nullptr;
            instance->handOff = nullptr;
            instance->cpuPortMib->counter[SWITCH_MIB_TX_QUEUE_LENGTH] = 0;
        }
        return sent;
    }

    // A trunk in the list, made from the console (MAC-both selection,
    // learning off on thrash), with the front ports given.
    static switchTrunkT *MakeTrunk(const char *name, uint32_t speed = 0, std::initializer_list<uint32_t> ports = {})
    {
        switchTrunkT *trunk = nullptr;
        switchTrunkCreate(name, speed, SWITCH_TRUNK_SELECT_MACBOTH, SWITCH_TRUNK_THRASH_LEARNDISABLE, 1, &trunk,
                          SWITCH_CONSOLE);
        EXPECT_NE(trunk, nullptr);
        switchTrunkListAdd(trunk);
        if (ports.size() != 0) {
            const switchPortMapT map = Ports(ports);
            EXPECT_EQ(switchTrunkAddPorts(&map, trunk), 1u);
        }
        return trunk;
    }
    // Takes every trunk out of the list, its members first.
    static void ClearTrunks()
    {
        while (auto *trunk = reinterpret_cast<switchTrunkT *>(utlListRemoveFirst(switchTrunkList_g))) {
            switchPortMapT members = trunk->memberMap;
            switchTrunkDeletePorts(&members, trunk);
            switchTrunkDestroy(trunk);
        }
    }

private:
    static int32_t MaxFrameSet(switchInstanceT *, switchPortT *port, uint32_t size)
    {
        switchFixtureChip_g.rxSize[port->displayNum] = size;
        port->maxFrameSize = size;
        return 0;
    }
    static int32_t InFilterSet(switchInstanceT *instance, uint32_t devicePort, uint32_t on)
    {
        const switchDevConfigT *config = switchDevConfigGet(instance->index);
        if (config == nullptr || devicePort >= SWITCH_DEV_PORT_MAX || config->ports[devicePort] == nullptr)
            return SWITCH_ERR_NO_PORT;
        switchFixtureChip_g.inFilter[config->ports[devicePort]->displayNum] = on;
        return 0;
    }
    static int32_t NestedAdd(switchInstanceT *, switchPortT *port, uint32_t role)
    {
        if (switchFixtureChip_g.nestedAddResult == 0)
            switchFixtureChip_g.nestedRole[port->displayNum] = role;
        return switchFixtureChip_g.nestedAddResult;
    }
    static int32_t NestedDelete(switchInstanceT *, switchPortT *port)
    {
        switchFixtureChip_g.nestedRole[port->displayNum] = 2;
        return 0;
    }
    static int32_t MacAdd(switchInstanceT *instance, const uint8_t *, uint32_t vid, absPortNumT port, uint32_t,
                          uint32_t, uint32_t)
    {
        if (instance->index == 0)
            switchFixtureChip_g.fdb.push_back("add " + std::to_string(vid) + " " +
                                              std::to_string(switchPortGetDisplayNum(port)));
        return 0;
    }
    static int32_t AuthStateSet(switchInstanceT *, switchPortT *port, uint32_t state)
    {
        switchFixtureChip_g.authState[switchPortGetDisplayNum(port->absPort)] = state;
        return 0;
    }
    static int32_t MacDelete(switchInstanceT *instance, const uint8_t *, uint32_t vid)
    {
        if (instance->index == 0)
            switchFixtureChip_g.fdb.push_back("delete " + std::to_string(vid));
        return 0;
    }
    static int32_t Create(switchInstanceT *instance, const vlanKeyT *key, uint32_t type, uint32_t noLists)
    {
        switchFixtureChip_g.calls.push_back("create " + std::to_string(key->vid) + " " + std::to_string(instance->index));
        if (auto refused = switchFixtureChip_g.refuseCreate.find(key->vid); refused != switchFixtureChip_g.refuseCreate.end())
            return refused->second;
        switchFixtureChip_g.vlans.insert(key->vid);
        // As the chips do, a VLAN of several kinds gets its rule lists.
        if (noLists == 0 && type == VLAN_TYPE_MULTIPLE && instance->index == 0) {
            vlanAssocListCreate(key, VLAN_TYPE_SUBNET);
            vlanAssocListCreate(key, VLAN_TYPE_PROTOCOL);
        }
        return 0;
    }
    // A protocol or subnet rule's ports ("rule+ 20 3 4,5" in display
    // numbers), or the default VLAN's kind-wide association ("kind+ 1 3").
    static std::string RuleCall(const char *sign, const vlanKeyT *key, const vlanAssocT *rule)
    {
        std::string call = std::string(rule->data == nullptr ? "kind" : "rule") + sign + " " +
                           std::to_string(key->vid) + " " + std::to_string(rule->type);
        if (rule->data == nullptr)
            return call;
        const switchPortMapT *map = rule->type == VLAN_TYPE_PROTOCOL
                                        ? static_cast<const vlanAssocProtocolT *>(rule->data)->portMap
                                        : static_cast<const vlanAssocSubnetT *>(rule->data)->portMap;
        std::string ports;
        for (uint32_t display = 1; display <= 24; ++display) {
            if (switchPortMapIsMember(map, switchPortGetAbsPortNum(display)) != 0)
                ports += (ports.empty() ? "" : ",") + std::to_string(display);
        }
        return call + " " + ports;
    }
    static int32_t Destroy(switchInstanceT *instance, const vlanKeyT *key, uint32_t)
    {
        switchFixtureChip_g.calls.push_back("destroy " + std::to_string(key->vid) + " " + std::to_string(instance->index));
        switchFixtureChip_g.vlans.erase(key->vid);
        switchFixtureChip_g.association.erase(key->vid);
        return 0;
    }
    static int32_t PortMapSet(switchInstanceT *instance, const vlanKeyT *key, const switchPortMapT *untagged,
                              const switchPortMapT *tagged)
    {
        if (instance->index == 0) {
            switchFixtureChip_g.calls.push_back("portmap " + std::to_string(key->vid));
            switchFixtureChip_g.untagged[key->vid] = *untagged;
            switchFixtureChip_g.tagged[key->vid] = *tagged;
            if (switchFixtureChip_g.onPortMap != nullptr)
                switchFixtureChip_g.onPortMap(key->vid);
        }
        return 0;
    }
    static int32_t AssocAdd(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule)
    {
        if (rule->type != VLAN_TYPE_PORT && instance->index == 0) {
            switchFixtureChip_g.calls.push_back(RuleCall("+", key, rule));
            if (rule->data == nullptr && key->vid == VLAN_DEFAULT_VID) {
                vlanSetType(VLAN_TYPE_MULTIPLE);
                vlanAssocListCreate(key, VLAN_TYPE_SUBNET);
                vlanAssocListCreate(key, VLAN_TYPE_PROTOCOL);
            }
        }
        if (rule->type == VLAN_TYPE_PORT && instance->index == 0) {
            const auto *portRule = static_cast<const vlanAssocPortT *>(rule->data);
            switchPortMapMerge(portRule->portMap, &switchFixtureChip_g.association[key->vid]);
            switchFixtureChip_g.calls.push_back("assoc+ " + std::to_string(key->vid));
        }
        return 0;
    }
    // The chips take every rule on any port.
    static int32_t AssocCheck(switchInstanceT *, const vlanAssocT *, absPortNumT) { return 0; }
    static int32_t AssocDelete(switchInstanceT *instance, const vlanKeyT *key, const vlanAssocT *rule)
    {
        if (rule->type != VLAN_TYPE_PORT && instance->index == 0)
            switchFixtureChip_g.calls.push_back(RuleCall("-", key, rule));
        if (rule->type == VLAN_TYPE_PORT && instance->index == 0) {
            const auto *portRule = static_cast<const vlanAssocPortT *>(rule->data);
            switchPortMapSubtract(portRule->portMap, &switchFixtureChip_g.association[key->vid]);
            switchFixtureChip_g.calls.push_back("assoc- " + std::to_string(key->vid));
        }
        return 0;
    }
};
