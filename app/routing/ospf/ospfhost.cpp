// Stub hosts: lookups, defaults, creation (configured and learnt), deletion,
// the check and the change of a host.
#include "ospfrange.h"

#include <cassert>

#include "ipgutl.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfmain.h"
#include "ospfrangeint.h"
#include "ospfstart.h"
#include "utlmsg.h"
#include "utlsprint.h"

ospfHostT *ospfHostList_g = nullptr;
utlPoolT ospfHostPool_g{};

namespace {

constexpr uint32_t HOST_MASK = 0xFFFFFFFF;
constexpr uint32_t TOS_MAX = 30;
// Common message "Parameter %s, invalid IP address or netmask \"%W\"".
constexpr uint32_t CMSG_BAD_ADDRESS = 25;

// Router list order: ascending address, equal addresses by descending mask.
bool before(const ospfHostT *a, const ospfHostT *b)
{
    if (a->cfg.address != b->cfg.address)
        return a->cfg.address < b->cfg.address;
    return a->cfg.mask > b->cfg.mask;
}

// A message that shows an address as typed ("%W": text, length, most shown).
void printWithAddress(uint32_t output, uint32_t number, uint32_t value)
{
    char text[16];
    const uint32_t length = utlSprint(text, "%I", value, 0);
    ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, number, "STUB", text, length, length);
}

}  // namespace

uint32_t ospfHostDetach(ospfHostT *host)
{
    return host->active != 1 || ospfHostShutdown(host) != 0 ? 1 : 0;
}

ospfHostT *ospfHostFind(uint32_t address, uint32_t mask, uint32_t tos)
{
    for (auto *link = ospfHostPool_g.inUse; link != nullptr; link = link->next) {
        auto *host = reinterpret_cast<ospfHostT *>(link);
        if (host->cfg.address == address && host->cfg.mask == mask && host->cfg.tos == tos)
            return host;
    }
    return nullptr;
}

ospfHostT *ospfHostFindConfigured(const ospfHostCfgT *tmpl)
{
    ospfHostT *host = ospfHostFind(tmpl->address, tmpl->mask, tmpl->tos);
    return host != nullptr && host->origin == OSPF_HOST_CONFIGURED ? host : nullptr;
}

void ospfHostCfgDefaults(ospfHostCfgT *cfg, uint32_t mode)
{
    *cfg = ospfHostCfgT{};
    cfg->rowStatus = mode == 0 ? OSPF_ROW_ACTIVE : OSPF_ROW_NOT_READY;
    cfg->metric = 1;
    cfg->mask = HOST_MASK;
}

uint32_t ospfHostAdd(ospfHostT **result, uint32_t address, uint32_t mask, uint32_t tos, uint32_t metric,
                     uint32_t origin, uint32_t mode)
{
    assert(address != 0 && address != 0xFFFFFFFF && mask != 0 && origin != 0);
    if (ospfHostT *existing = ospfHostFind(address, mask, tos); existing != nullptr) {
        *result = existing;
        return OSPF_ADD_EXISTS;
    }
    auto *host = static_cast<ospfHostT *>(utlPoolAlloc(&ospfHostPool_g, sizeof(ospfHostT)));
    if (host == nullptr)
        return OSPF_ADD_NO_MEMORY;
    utlLinkT links = host->poolLinks;
    *host = ospfHostT{};
    host->poolLinks = links;
    host->origin = (origin & 1) != 0 ? OSPF_HOST_LEARNT : OSPF_HOST_CONFIGURED;
    ospfHostCfgDefaults(&host->cfg, host->origin == OSPF_HOST_CONFIGURED ? mode : 0);
    host->cfg.address = address;
    host->cfg.mask = mask;
    host->cfg.tos = tos;
    host->cfg.metric = metric;
    ospfSortedInsert(&ospfHostList_g, host, before);
    ospf_g.bytesInUse += OSPF_HOST_BYTES;
    *result = host;
    return OSPF_ADD_OK;
}

uint32_t ospfHostCreate(ospfHostT **result, const ospfHostCfgT *tmpl, uint32_t mode)
{
    return ospfHostAdd(result, tmpl->address, tmpl->mask, tmpl->tos, tmpl->metric, OSPF_HOST_CONFIGURED, mode);
}

uint32_t ospfHostDynamicAdd(uint32_t address, uint32_t mask, uint32_t tos, uint32_t metric)
{
    if (ospfHostT *existing = ospfHostFind(address, mask, tos); existing != nullptr) {
        if (existing->origin == OSPF_HOST_CONFIGURED)
            return 0;
        ospfHostDetach(existing);
        ospfHostDelete(existing);
    }
    ospfHostT *host = nullptr;
    if (ospfHostAdd(&host, address, mask, tos, metric, OSPF_HOST_LEARNT, 0) != OSPF_ADD_OK)
        return 0;
    if (ospfRangesRunning() != 0)
        ospfHostActivate(nullptr, ospfIsEnabled());
    return 1;
}

uint32_t ospfHostDynamicDelete(uint32_t address, uint32_t mask, uint32_t tos)
{
    ospfHostT *host = ospfHostFind(address, mask, tos);
    if (host == nullptr || host->origin != OSPF_HOST_LEARNT)
        return 0;
    ospfHostDetach(host);
    ospfHostDelete(host);
    return 1;
}

uint32_t ospfHostDelete(ospfHostT *host)
{
    ospfListRemove(reinterpret_cast<void **>(&ospfHostList_g), host);
    utlPoolFree(&ospfHostPool_g, host);
    ospf_g.bytesInUse -= OSPF_HOST_BYTES;
    return 0;
}

uint32_t ospfHostPurgeAll() { return ospfPurgeAll(&ospfHostList_g, ospfHostDelete); }

uint32_t ospfHostCfgCheck(uint32_t output, const ospfHostCfgT *tmpl)
{
    const uint32_t address = tmpl->address;
    const uint32_t mask = tmpl->mask;
    if (address == 0 || address == 0xFFFFFFFF) {
        printWithAddress(output, CMSG_BAD_ADDRESS, address);
        return OSPF_CHECK_FAILED;
    }
    if (mask == 0) {
        printWithAddress(output, CMSG_BAD_ADDRESS, mask);
        return OSPF_CHECK_FAILED;
    }
    if (ipMaskIsValid(mask) == 0 || (address & ~mask) != 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_STUB_BAD_MASK);
        return OSPF_CHECK_FAILED;
    }
    if (tmpl->tos > TOS_MAX) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_TOS_RANGE, "STUB");
        return OSPF_CHECK_FAILED;
    }
    const ospfRangeT *range = ospfRangeFindCovering(address);
    if (range == nullptr || ipNetworkContains(&range->cfg.address, &range->cfg.mask, &address, &mask) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_STUB_OUTSIDE_RANGES);
        return OSPF_CHECK_FAILED;
    }
    if (mask == HOST_MASK && ipAddressIsOwn(address) != 0) {
        printWithAddress(output, OSPF_MSG_ADDRESS_ASSIGNED, address);
        return OSPF_CHECK_FAILED;
    }
    return 0;
}

int32_t ospfHostCfgMerge(ospfHostCfgT *cfg, const ospfHostCfgT *tmpl, uint32_t mask)
{
    if ((mask & OSPF_HOST_CHANGE_METRIC) == 0)
        return 0;
    cfg->metric = tmpl->metric;
    return 1;
}

uint32_t ospfHostChange(uint32_t output, const ospfHostCfgT *tmpl, uint32_t mask)
{
    ospfHostT *host = ospfHostFind(tmpl->address, tmpl->mask, tmpl->tos);
    if (host == nullptr) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DOES_NOT_EXIST, "STUB");
        return 0;
    }
    ospfHostCfgT copy = host->cfg;
    ospfHostCfgMerge(&copy, tmpl, mask);
    if (ospfHostCfgCheck(output, &copy) != 0)
        return 0;
    if (ospfHostDetach(host) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, "STUB");
        return 0;
    }
    host->cfg = copy;
    if (ospfRangesRunning() != 0 && ospfHostActivate(nullptr, ospfIsEnabled()) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DID_NOT_START, "STUB");
        return 0;
    }
    return 1;
}
