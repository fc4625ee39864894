// Received GARP frames: the VLAN layer's receive entry with its checks and
// counters, the dispatch to the application that has the port, and GVRP's
// reading of each message (re-targeted by VID while MSTP runs).
#include <cstring>

#include "garpint.h"
#include "mono.h"
#include "mstp.h"
#include "stp.h"
#include "vlan.h"

namespace {

constexpr uint32_t LINK_HEADER = 18;  // addresses, tag and 802.3 length before the LLC header
constexpr uint32_t FCS_SIZE = 4;
constexpr uint32_t PROTOCOL_ID = 0x0001;

// The first application for which f holds, or null.
template <typename F>
garpApplicationT *findApp_f(F f)
{
    garpApplicationT *found = nullptr;
    garpEachApp(garpApplicationList_f, [&](garpApplicationT *app) {
        if (found == nullptr && f(app))
            found = app;
    });
    return found;
}

void setAdd_f(garpAppSetT *set, garpApplicationT *app)
{
    for (uint32_t i = 0; i < set->count; ++i) {
        if (set->apps[i] == app)
            return;
    }
    if (set->count < GARP_APP_SET_MAX)
        set->apps[set->count++] = app;
}

// The GVRP application of the MSTP tree the VID is mapped to (names
// compared exactly), or null.
garpApplicationT *appForVid_f(uint32_t vid)
{
    char tree[GARP_STP_NAME_SIZE] = {};
    if (mstpApiVlanTreeNameGet(vid, tree) == 0)
        return nullptr;
    return findApp_f([&tree](garpApplicationT *app) { return std::strcmp(app->stpName, tree) == 0; });
}

// The frame as the VLAN layer received it, for passing it on: the cursor
// back at the destination address, the link header and the FCS it took off
// counted again.
void frameRestore_f(switchPktT *packet)
{
    packet->data -= LINK_HEADER;
    packet->length = static_cast<uint16_t>(packet->length + LINK_HEADER + FCS_SIZE);
    packet->totalLength += LINK_HEADER + FCS_SIZE;
}

void decode_f(const garpApplicationT *app, const garpPortT *record, const garpPduViewT *view, uint32_t badFormat)
{
    if (record != nullptr && record->debug != 0 && (app->debugModes & GARP_DEBUG_MSG) != 0)
        garpPduDecodePrint(app, view->frame, view->frameBytes, record->port, GARP_DIRECTION_RX, badFormat);
}

}  // namespace

garpApplicationT *garpGvrFindAppForPort(absPortNumT port)
{
    garpApplicationT *app = findApp_f([port](garpApplicationT *a) { return a->enabled != 0 && garpPortRecord(a, port); });
    if (app != nullptr)
        return app;
    return findApp_f([port](garpApplicationT *a) { return garpPortRecord(a, port) != nullptr; });
}

void garpRxPktPort(switchPktT *packet, absPortNumT port)
{
    if (std::memcmp(packet->dstMac, garpGmrpAddress, 6) == 0) {
        frameRestore_f(packet);
        vlanRxFloodInVlan(packet, port);
        monoAppBufferFree(packet);
        return;
    }
    if (std::memcmp(packet->dstMac, garpGvrpAddress, 6) != 0) {
        monoAppBufferFree(packet);
        return;
    }
    garpApplicationT *app = garpGvrFindAppForPort(port);
    if (app == nullptr) {
        monoAppBufferFree(packet);
        return;
    }
    ++app->counters.rxTotal;
    garpPortT *record = garpPortRecord(app, port);
    const garpPduViewT view = garpPduViewMake(packet->data - LINK_HEADER, packet->length + LINK_HEADER);
    if (record->debug != 0 && (app->debugModes & GARP_DEBUG_PKT) != 0)
        garpPduHexPrint(app, view.frame, view.frameBytes, port, GARP_DIRECTION_RX);
    if (view.body != nullptr && view.protocolId != PROTOCOL_ID) {
        ++app->counters.rxInvalid;
        ++app->counters.rxInvalidProtocol;
        ++record->failures;
        decode_f(app, record, &view, 0);
    } else if (garpPduFormatCheck(&view) == 0) {
        ++app->counters.rxInvalid;
        ++app->counters.rxInvalidFormat;
        ++record->failures;
        decode_f(app, record, &view, 1);
    } else {
        decode_f(app, record, &view, 0);
        if (app->enabled != 0) {
            garpGidRcvPdu(app, record, &view);
        } else {
            ++app->counters.rxGarpDisabled;
            ++record->failures;
            frameRestore_f(packet);
            vlanRxFloodInVlan(packet, port);
        }
    }
    // The application may have lost the port meanwhile: the origin goes to
    // the record the port has now.
    if (garpPortT *now = garpPortRecord(app, port); now != nullptr)
        std::memcpy(now->lastPduOrigin, packet->srcMac, 6);
    if (garpTraceOn(garpPortRecord(app, port))) {
        utlPrint(app->debugOutput, "%r\r\n", '-', 75);
        utlPrint(app->debugOutput, "garpRxPktPort: Port %P received pkt, finished processing\r\n", port);
        utlPrint(app->debugOutput, "%r\r\n", '-', 75);
    }
    monoAppBufferFree(packet);
}

void garpGidRcvPdu(garpApplicationT *app, garpPortT *port, const garpPduViewT *pdu)
{
    garpPortT *record = garpPortRecord(app, port->port);
    if (record == nullptr) {
        ++app->counters.rxInvalidPort;
        return;
    }
    garpAppSetT targets{};
    const bool mstp = mstpApiMstpEnabledGet() != 0 && app->kind == GARP_KIND_GVRP;
    if (mstp)
        setAdd_f(&targets, app);
    if (record->enabled == 0 || (record->mode != GARP_MODE_LISTEN && record->mode != GARP_MODE_NORMAL)) {
        ++app->counters.rxPortNotListening;
        ++record->failures;
        return;
    }
    app->callbacks->receive(app->context, record, pdu, mstp ? &targets : nullptr);
    garpTrace(record, "\r\ngarpGidRcvPdu: Port %P, receive_fn done, calling garpGipDoActions\r\n", record->port);
    if (!mstp) {
        garpGipDoActions(record);
        return;
    }
    for (uint32_t i = 0; i < targets.count; ++i) {
        if (garpPortT *there = garpPortRecord(targets.apps[i], record->port); there != nullptr)
            garpGipDoActions(there);
    }
}

void garpGvrRcvPdu(void *context, garpPortT *port, const garpPduViewT *pdu, garpAppSetT *targets)
{
    auto *app = static_cast<garpApplicationT *>(context);
    const bool mstp = mstpApiMstpEnabledGet() != 0;
    garpPduReaderT reader{};
    garpPduReaderInit(&reader, pdu);
    garpMsgT msg{};
    while (garpGvrReadMsg(app, &reader, &msg) != 0) {
        if (reader.badType != 0 || reader.badAttribute != 0 || reader.badEvent != 0)
            continue;
        if (msg.event != GARP_PDU_LEAVEALL && (msg.vid < 1 || msg.vid > 4094)) {
            ++app->counters.rxBadAttribute;
            continue;
        }
        garpApplicationT *target = app;
        garpPortT *targetPort = port;
        if (mstp && msg.event != GARP_PDU_LEAVEALL) {
            garpApplicationT *tree = appForVid_f(msg.vid);
            if (tree == nullptr)
                continue;
            if (tree->enabled == 0) {
                ++tree->counters.rxMsgGarpDisabled;
                continue;
            }
            if (garpPortT *there = garpPortRecord(tree, port->port); there != nullptr) {
                target = tree;
                targetPort = there;
            }
            if (stpPortCanForwardByName(target->stpName, port->port) == 0) {
                ++target->counters.rxPortNotForwarding;
                continue;
            }
            if (targets != nullptr)
                setAdd_f(targets, target);
        } else if (stpPortCanForwardByName(app->stpName, port->port) == 0) {
            ++app->counters.rxPortNotForwarding;
            continue;
        }
        ++target->counters.rxMsg[msg.event];
        garpGvrRcvMsg(target, targetPort, &msg);
    }
}
