// The glue the spanning tree and the VLAN layer call: GVRP applications
// follow the instances, their ports the instances' VLAN memberships, and
// GARP attaches to every VLAN.
#include <cstring>

#include "garpint.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

constexpr uint8_t GARP_SAP = 0x42;

void trace_f(const char *format, const char *argument = nullptr)
{
    if (garpTrace_f != 0)
        utlPrint(GARP_OUTPUT_DEFAULT, format, argument);
}

template <typename F>
void eachMapPort_f(const switchPortMapT *ports, F f)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) != 0)
            f(port);
    }
}

}  // namespace

garpVlanAttachT *garpVlanAttachFind(uint32_t vid)
{
    if (garpVlanAttachList_f == nullptr)
        return nullptr;
    return reinterpret_cast<garpVlanAttachT *>(utlListFindMatch(garpVlanAttachList_f, vid));
}

void garpRegisterStp(const char *stpName)
{
    if (garpApplicationList_f == nullptr)
        return;
    if (garpAppFind(stpName) != nullptr) {
        utlPrint(GARP_OUTPUT_DEFAULT, "garpRegisterStp: GVRP instance for STP already exists\r\n");
        return;
    }
    utlListAppendTail(garpApplicationList_f, reinterpret_cast<uintptr_t>(garpGvrApplicationCreate(stpName)));
}

void garpGvrStpDestroy(const char *stpName)
{
    garpApplicationT *app = garpAppFind(stpName);
    if (app == nullptr)
        return;
    utlListFindRemove(garpApplicationList_f, reinterpret_cast<uintptr_t>(stpName));
    garpGvrApplicationDestroy(app);
}

void garpGvrStpDisable(const char *stpName)
{
    garpApplicationT *app = garpAppFind(stpName);
    if (app == nullptr || app->enabled == 0)
        return;
    garpAppDisable(app, 0);
    garpGvrpTrapUpdate(0, GARP_KIND_GVRP);
}

void garpGvrStpMovePorts(const char *fromStp, const char *toStp, const switchPortMapT *removed,
                         const switchPortMapT *added)
{
    if (garpApplicationT *source = garpAppFind(fromStp); source != nullptr)
        garpGvrDeletePorts(source, removed);
    else
        trace_f("garpStpDeregisterAttribute: WARNING, can't find source GVRP instance\r\n");
    if (garpApplicationT *destination = garpAppFind(toStp); destination != nullptr)
        garpGvrAddPorts(destination, added);
    else
        trace_f("garpStpDeregisterAttribute: WARNING, can't find dest. GVRP instance\r\n");
}

void garpPortStpStatus(const char *stpName, absPortNumT port, uint32_t forwarding)
{
    garpApplicationT *app = garpAppFind(stpName);
    if (app == nullptr || app->ports == nullptr || app->enabled == 0)
        return;
    garpPortT *record = garpPortRecord(app, port);
    if (record == nullptr)
        return;
    if (forwarding == 1) {
        garpTrace(record, "\r\ngarpPortStpStatus: GVRP = %s, Port %P -> STP FORWARDING\r\n", app->stpName,
                  switchPortGetDisplayNum(port));
        garpGipConnectPort(app, port);
    } else if (forwarding == 0) {
        garpTrace(record, "\r\ngarpPortStpStatus: GVRP = %s, Port %P -> NOT STP FORWARDING\r\n", app->stpName,
                  switchPortGetDisplayNum(port));
        garpGipDisconnectPort(app, port);
    }
}

void garpStpRegisterAttribute(const char *stpName, uint32_t vid, const switchPortMapT *ports)
{
    trace_f("\r\ngarpStpRegisterAttribute: begin\r\n");
    if (garpApplicationT *app = garpAppFind(stpName); app != nullptr)
        eachMapPort_f(ports, [app, vid](absPortNumT port) { garpGvrRegisterVlanAttribute(app, vid, port); });
    else
        trace_f("garpStpRegisterAttribute: WARNING, can't find GVRP instance for %s\r\n", stpName);
    trace_f("\r\ngarpStpRegisterAttribute: end\r\n");
}

void garpStpDeregisterAttribute(const char *stpName, uint32_t vid, const switchPortMapT *ports)
{
    trace_f("\r\ngarpStpDeregisterAttribute: begin\r\n");
    if (garpApplicationT *app = garpAppFind(stpName); app != nullptr)
        eachMapPort_f(ports, [app, vid](absPortNumT port) { garpGvrDeregisterVlanAttribute(app, vid, port); });
    else
        trace_f("garpStpDeregisterAttribute: WARNING, can't find GVRP instance for %s\r\n", stpName);
    trace_f("\r\ngarpStpDeregisterAttribute: end\r\n");
}

void garpRegisterVlan(const vlanKeyT *key)
{
    if (garpVlanAttachList_f == nullptr)
        return;
    const uint32_t vid = key->vid;
    if (garpVlanAttachFind(vid) != nullptr) {
        utlPrint(GARP_OUTPUT_DEFAULT, "garpRegisterVlan: GARP attachment to VLAN already exists\r\n");
        return;
    }
    vlanProtocolAttachT request{};
    request.moduleId = GARP_MODULE_ID;
    request.userData = vid;
    request.vid = vid;
    request.encapsulation = VLAN_ENCAP_SAP;
    request.typeValue = &GARP_SAP;
    std::memcpy(request.macAddress, switchGetMacAddress(), 6);
    request.receive = garpRxPktPort;
    vlanProtocolAttach(&request);
    if (request.result != VLAN_ATTACH_DONE) {
        utlPrint(GARP_OUTPUT_DEFAULT, "garpRegisterVlan: failed to attach to VLAN\r\n");
        return;
    }
    auto *attach = static_cast<garpVlanAttachT *>(utlFreeListGetZeroed(&garpAttachFreeList_f));
    if (attach == nullptr)
        garpAssertFail("garpapi", __LINE__);
    attach->vid = vid;
    attach->slot = request.slot;
    utlListAppendTail(garpVlanAttachList_f, reinterpret_cast<uintptr_t>(attach));
    vlanMulticastAddressAdd(garpGvrpAddress, vid);
}

void garpVlanDeregister(const vlanKeyT *key)
{
    if (garpVlanAttachList_f == nullptr)
        return;
    vlanMulticastAddressDelete(garpGvrpAddress, key->vid);
    auto *attach = reinterpret_cast<garpVlanAttachT *>(utlListFindRemove(garpVlanAttachList_f, key->vid));
    if (attach == nullptr)
        return;
    vlanProtocolDetach(attach->slot, key->vid);
    utlFreeListPut(&garpAttachFreeList_f, attach);
}

void garpAddVlanPorts(uint32_t vid, const char *stpName, const switchPortMapT *ports, uint32_t registerVid)
{
    trace_f("\r\ngarpAddVlanPorts: begin\r\n");
    if (garpApplicationT *app = garpAppFind(stpName); app != nullptr)
        garpGvrAddPorts(app, ports);
    else
        trace_f("garpAddVlanPorts: WARNING, can't find GVRP instance for %s\r\n", stpName);
    if (registerVid == 1)
        garpStpRegisterAttribute(stpName, vid, ports);
    trace_f("\r\ngarpAddVlanPorts: end\r\n");
}

void garpDeleteVlanPorts(uint32_t, const char *stpName, const switchPortMapT *ports)
{
    trace_f("\r\ngarpDeleteVlanPorts: begin\r\n");
    if (garpApplicationT *app = garpAppFind(stpName); app != nullptr)
        garpGvrDeletePorts(app, ports);
    else
        trace_f("garpDeleteVlanPorts: WARNING, can't find GVRP instance for %s\r\n", stpName);
    trace_f("\r\ngarpDeleteVlanPorts: end\r\n");
}

void garpVlanDeregisterAttribute(uint32_t vid, const char *stpName, const switchPortMapT *ports)
{
    trace_f("\r\ngarpVlanDeregisterAttribute: begin\r\n");
    garpStpDeregisterAttribute(stpName, vid, ports);
    trace_f("\r\ngarpVlanDeregisterAttribute: end\r\n");
}
