// GUI object types 7, 8 and 14: RIP's timers, its neighbour records and
// their counters summed. The neighbour walk takes every record's key
// (interface, logical interface, neighbour address) in list order first
// and finds each record again before building it, so a record deleted
// while the walk yields is skipped, never read.
#include <vector>

#include "gui.h"
#include "ipg.h"
#include "ipggui.h"
#include "ipgguiint.h"
#include "ipgripint.h"
#include "ospf.h"

namespace {

struct neighbourKeyT {
    interfaceIdT ifId;
    uint32_t logIntNumber;
    uint32_t address;
};

const char *modeName_f(uint32_t value)
{
    static const char *const names[] = {"None", "RIP1", "RIP2", "Compatible", "Both", "Password", "MD5"};
    return value < sizeof names / sizeof names[0] ? names[value] : "";
}

// The neighbour's place in the list from 1: its handle.
uint32_t handleOf_f(const ipRipNeighbourT *neighbour)
{
    uint32_t place = 1;
    for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n), ++place)
        if (n == neighbour)
            return place;
    return 0;
}

void addressOrDash_f(uint32_t field, uint32_t address, uint32_t firstOctet)
{
    ipGuiAddressOctets(field, address, firstOctet, address == 0 ? 1 : 0);
}

void neighbourBuild_f(uint32_t row, const ipRipNeighbourT *n)
{
    guiStartObject(IP_MODULE_ID, IP_GUI_RIP_NEIGHBOURS);
    ipGuiRow(row);
    ipGuiTextf(40, "%x", handleOf_f(n), 8u);
    ipGuiTextf(41, "%j", n->ifId, n->logIntNumber, 0);
    ipGuiTextf(42, "%i-%u", n->ifId, 0, n->logIntNumber);
    addressOrDash_f(43, n->address, 10);
    addressOrDash_f(45, n->nextHop, 46);
    guiAddNumber(148, n->staticExport);
    guiAddNumberByte(150, n->sendMode);
    guiAddNumberByte(151, n->receiveMode);
    guiAddText(155, modeName_f(n->sendMode));
    guiAddText(156, modeName_f(n->receiveMode));
    guiAddNumberByte(152, n->demand);
    guiAddText(153, modeName_f(n->authentication));
    guiAddFlag(154, n->password[0] != '\0');
    guiEndObject();
}

}  // namespace

ipRipNeighbourT *ipGuiRipNeighbourByHandle(uint32_t handle)
{
    uint32_t place = 1;
    for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n), ++place)
        if (place == handle)
            return n;
    return nullptr;
}

void ipGuiRipTimersBuild()
{
    guiStartObject(IP_MODULE_ID, IP_GUI_RIP_TIMERS);
    ipGuiRow(1);
    guiAddNumber(140, ipRip_g.update);
    guiAddNumber(141, ipRip_g.invalid);
    guiAddNumber(142, ipRip_g.holddown);
    guiAddNumber(143, ipRip_g.flush);
    guiAddFlag(144, ospfRipExportGet() != 0);
    guiEndObject();
}

void ipGuiRipNeighboursBuild()
{
    std::vector<neighbourKeyT> keys;
    for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n))
        keys.push_back({n->ifId, n->logIntNumber, n->address});
    uint32_t row = 0;
    for (const neighbourKeyT &key : keys) {
        const ipRipNeighbourT *n = ipRipNeighbourFind(key.ifId, key.logIntNumber, key.address);
        if (n == nullptr)
            continue;
        neighbourBuild_f(++row, n);
        guiYieldCheck();
    }
}

void ipGuiRipTotalsBuild()
{
    ipRipCountersT sum = {};
    for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
        sum.inResponses += n->counters.inResponses;
        sum.inTrigRequests += n->counters.inTrigRequests;
        sum.inTrigResponses += n->counters.inTrigResponses;
        sum.inTrigAcks += n->counters.inTrigAcks;
        sum.inDiscards += n->counters.inDiscards;
        sum.outResponses += n->counters.outResponses;
        sum.outTrigRequests += n->counters.outTrigRequests;
        sum.outTrigResponses += n->counters.outTrigResponses;
        sum.outTrigAcks += n->counters.outTrigAcks;
    }
    guiStartObject(IP_MODULE_ID, IP_GUI_RIP_TOTALS);
    ipGuiRow(1);
    guiAddNumber(220, sum.inResponses);
    guiAddNumber(221, sum.inTrigRequests);
    guiAddNumber(222, sum.inTrigResponses);
    guiAddNumber(223, sum.inTrigAcks);
    guiAddNumber(163, sum.inDiscards);
    guiAddNumber(224, sum.outResponses);
    guiAddNumber(225, sum.outTrigRequests);
    guiAddNumber(226, sum.outTrigResponses);
    guiAddNumber(227, sum.outTrigAcks);
    guiEndObject();
}
