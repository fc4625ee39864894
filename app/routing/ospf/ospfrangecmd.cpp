// The commands ADD, SET and DELETE OSPF HOST/STUB, RANGE and SUMMARYADDRESS:
// each checks, changes inside the OSPF pause and reports one message.
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfrangeint.h"
#include "ospfstart.h"
#include "utlmsg.h"

namespace {

uint32_t success(uint32_t output)
{
    ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}

// The mask a range takes when none is given: the class mask of its address.
uint32_t classMask(uint32_t address)
{
    if ((address & 0x80000000) == 0)
        return 0xFF000000;
    if ((address & 0xC0000000) == 0x80000000)
        return 0xFFFF0000;
    return 0xFFFFFF00;
}

// After an add: the message of a failed result, else the record started.
// 1 when added and started.
template <typename StartT>
uint32_t started(uint32_t output, uint32_t result, const char *object, StartT start)
{
    if (result == OSPF_ADD_EXISTS)
        ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_MSG_ALREADY_EXISTS, object);
    else if (result == OSPF_ADD_NO_MEMORY)
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_OUT_OF_MEMORY);
    else if (result != OSPF_ADD_OK)
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_INTERNAL_ERROR);
    else if (start() == 0)
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DID_NOT_START, object);
    else
        return 1;
    return 0;
}

// Shut down, then deleted; 1 when deleted.
template <typename RecordT>
uint32_t stoppedAndDeleted(uint32_t output, RecordT *record, const char *object, uint32_t (*stop)(RecordT *),
                           uint32_t (*remove)(RecordT *))
{
    if (stop(record) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, object);
        return 0;
    }
    remove(record);
    return 1;
}

uint32_t hostAddPaused(uint32_t output, const ospfHostCfgT *tmpl)
{
    ospfHostT *host = nullptr;
    const uint32_t result = ospfHostCreate(&host, tmpl, 0);
    if (result == OSPF_ADD_EXISTS && host->origin == OSPF_HOST_LEARNT) {
        // Configuring a learnt host makes it a configured one.
        if (ospfHostChange(output, tmpl, OSPF_HOST_CHANGE_METRIC | OSPF_HOST_CHANGE_MASK) == 0)
            return 0;
        host->origin = OSPF_HOST_CONFIGURED;
        return 1;
    }
    return started(output, result, "STUB",
                   [] { return ospfRangesRunning() == 0 || ospfHostActivate(nullptr, ospfIsEnabled()) != 0; });
}

uint32_t hostDeletePaused(uint32_t output, ospfHostT *host)
{
    return stoppedAndDeleted(output, host, "STUB", ospfHostDetach, ospfHostDelete);
}

uint32_t rangeAddPaused(uint32_t output, const ospfRangeCfgT *tmpl)
{
    ospfRangeT *range = nullptr;
    const uint32_t result = ospfRangeAdd(&range, tmpl, 0);
    return started(output, result, "RANGE",
                   [range] {
                       return ospfRangesRunning() == 0 || ospfRangeStart(range, range->cfg.areaId, ospfIsEnabled()) != 0;
                   });
}

uint32_t rangeDeletePaused(uint32_t output, ospfRangeT *range)
{
    return stoppedAndDeleted(output, range, "RANGE", ospfRangeDetach, ospfRangeDelete);
}

uint32_t summaryAddPaused(uint32_t output, const ospfSummaryAddrCfgT *tmpl)
{
    ospfSummaryAddrT *summary = nullptr;
    const uint32_t result = ospfSummaryAddrAdd(&summary, tmpl, 0);
    return started(output, result, "SUMMARYADDRESS",
                   [summary] { return ospfSummaryAddrStart(summary, ospfIsEnabled()); });
}

uint32_t summaryDeletePaused(uint32_t output, ospfSummaryAddrT *summary)
{
    return stoppedAndDeleted(output, summary, "SUMMARYADDRESS", ospfSummaryAddrStop, ospfSummaryAddrDelete);
}

// Runs one change inside the OSPF pause; success prints message 3.
template <typename FnT, typename... ArgsT>
uint32_t paused(uint32_t output, FnT fn, ArgsT... args)
{
    ospfCmdPause();
    const uint32_t done = fn(output, args...);
    ospfCmdResume();
    return done != 0 ? success(output) : 0;
}

// SET: a change when any of the settable parameters is given.
template <typename TmplT>
uint32_t changed(uint32_t output, const TmplT *tmpl, uint32_t mask, uint32_t settable,
                 uint32_t (*change)(uint32_t, const TmplT *, uint32_t))
{
    if ((mask & settable) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_MISSING);
        return 0;
    }
    return paused(output, change, tmpl, mask);
}

// DELETE: of the record found.
template <typename RecordT>
uint32_t deleted(uint32_t output, RecordT *record, const char *object, uint32_t (*remove)(uint32_t, RecordT *))
{
    if (record == nullptr) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_INFO, OSPF_MSG_NOT_FOUND, object);
        return 0;
    }
    return paused(output, remove, record);
}

}  // namespace

uint32_t ospfCmdHostAdd(uint32_t output, const ospfHostCfgT *tmpl)
{
    if (ospfHostCfgCheck(output, tmpl) != 0)
        return 0;
    const ospfRangeT *range = ospfRangeFindCovering(tmpl->address);
    if (range != nullptr && ospfAreaHasRoom(range->cfg.areaId) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_AREA_NO_ROOM);
        return 0;
    }
    return paused(output, hostAddPaused, tmpl);
}

uint32_t ospfCmdHostSet(uint32_t output, const ospfHostCfgT *tmpl, uint32_t mask)
{
    return changed(output, tmpl, mask, OSPF_HOST_CHANGE_METRIC, ospfHostChange);
}

uint32_t ospfCmdHostDelete(uint32_t output, const ospfHostCfgT *tmpl)
{
    return deleted(output, ospfHostFindConfigured(tmpl), "STUB", hostDeletePaused);
}

uint32_t ospfCmdRangeAdd(uint32_t output, const ospfRangeCfgT *tmpl, uint32_t mask)
{
    if ((mask & OSPF_RANGE_CHANGE_AREA) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, "RANGE", "AREA", "AREA");
        return 0;
    }
    ospfRangeCfgT cfg = *tmpl;
    if ((mask & OSPF_RANGE_CHANGE_MASK) == 0)
        cfg.mask = classMask(cfg.address);
    if (ospfRangeCfgCheck(output, &cfg, nullptr) != 0)
        return 0;
    return paused(output, rangeAddPaused, static_cast<const ospfRangeCfgT *>(&cfg));
}

uint32_t ospfCmdRangeSet(uint32_t output, const ospfRangeCfgT *tmpl, uint32_t mask)
{
    constexpr uint32_t settable = OSPF_RANGE_CHANGE_AREA | OSPF_RANGE_CHANGE_MASK | OSPF_RANGE_CHANGE_EFFECT;
    return changed(output, tmpl, mask, settable, ospfRangeChange);
}

uint32_t ospfCmdRangeDelete(uint32_t output, const ospfRangeCfgT *tmpl)
{
    return deleted(output, ospfRangeFindByTemplate(tmpl), "RANGE", rangeDeletePaused);
}

uint32_t ospfCmdSummaryAddrAdd(uint32_t output, const ospfSummaryAddrCfgT *tmpl, uint32_t mask)
{
    if ((mask & OSPF_SUMADDR_CHANGE_MASK) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, "SUMMARYADDRESS", "MASK", "MASK");
        return 0;
    }
    if (ospfSummaryAddrCfgCheck(output, tmpl, nullptr) != 0)
        return 0;
    return paused(output, summaryAddPaused, tmpl);
}

uint32_t ospfCmdSummaryAddrSet(uint32_t output, const ospfSummaryAddrCfgT *tmpl, uint32_t mask)
{
    constexpr uint32_t settable = OSPF_SUMADDR_CHANGE_MASK | OSPF_SUMADDR_CHANGE_ADVERTISE | OSPF_SUMADDR_CHANGE_TAG;
    return changed(output, tmpl, mask, settable, ospfSummaryAddrChange);
}

uint32_t ospfCmdSummaryAddrDelete(uint32_t output, const ospfSummaryAddrCfgT *tmpl)
{
    return deleted(output, ospfSummaryAddrFindByTemplate(tmpl), "SUMMARYADDRESS", summaryDeletePaused);
}
