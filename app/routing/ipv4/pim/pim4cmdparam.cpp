// The PIM commands' parameter block: its reset before a line is parsed, the
// store callback every PIM record shares, and the candidate INTERFACE
// parameter, which stands for that interface's address.
#include <cstring>

#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

pim4CmdParamsT own_f{};

// What the candidate INTERFACE files.
struct candidateT {
    uint32_t address;
    uint32_t ifIndex;
    uint32_t logIntNumber;
};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

// The field of a one-word slot, or nullptr for the others.
uint32_t *wordField_f(pim4CmdParamsT *params, uint32_t slot)
{
    switch (slot) {
    case PIM4_P_DLCI: return &params->dlci;
    case PIM4_P_GROUP: return &params->group;
    case PIM4_P_MASK: return &params->mask;
    case PIM4_P_RPCANDIDATE: return &params->rpAddress;
    case PIM4_P_PRIORITY:
    case PIM4_P_PREFERENCE:
    case PIM4_P_DRPRIORITY: return &params->priority;
    case PIM4_P_ELECTBY: return &params->electBy;
    case PIM4_P_MODE: return &params->mode;
    case PIM4_P_HELLOINTERVAL: return &params->helloInterval;
    case PIM4_P_JPINTERVAL: return &params->jpInterval;
    case PIM4_P_PROBETIME: return &params->probeTime;
    case PIM4_P_SUPPRESSIONTIME: return &params->suppressionTime;
    case PIM4_P_KEEPALIVETIME: return &params->keepAliveTime;
    case PIM4_P_BSMINTERVAL: return &params->bsmInterval;
    case PIM4_P_ADVINTERVAL: return &params->advInterval;
    case PIM4_P_HASHMASKLENGTH: return &params->hashMaskLength;
    case PIM4_P_SRCAPABLE: return &params->srCapable;
    case PIM4_P_PRUNEHOLDTIME: return &params->pruneHoldTime;
    case PIM4_P_SOURCEALIVETIME: return &params->sourceAliveTime;
    case PIM4_P_SRINTERVAL: return &params->srInterval;
    default: return nullptr;
    }
}

void valueFile_f(pim4CmdParamsT *params, uint32_t slot, int32_t present, const void *value, uint32_t size)
{
    switch (slot) {
    case PIM4_P_INTERFACE:
        if (present != 0 && value != nullptr)
            std::memcpy(params->interface, value, size < sizeof params->interface ? size : sizeof params->interface);
        return;
    case PIM4_P_DEBUG:
        params->debugOptions = present != 0 ? word_f(value, size) : PIM4_DEBUG_ALL;
        return;
    case PIM4_P_LOG:
    case PIM4_P_TRAP: {
        const uint32_t option = present != 0 ? word_f(value, size) : PIM4_LOG_NO_VALUE;
        const uint32_t shift = slot == PIM4_P_LOG ? 0 : PIM4_TRAP_SHIFT;
        params->logTrap = static_cast<uint16_t>((params->logTrap & ~(0xFFu << shift)) | (option & 0xFF) << shift);
        return;
    }
    case PIM4_P_CANDIDATE_INTERFACE:
        if (present != 0 && value != nullptr && size == sizeof(candidateT)) {
            candidateT candidate;
            std::memcpy(&candidate, value, sizeof candidate);
            params->candidateAddress = candidate.address;
            params->candidateIfIndex = candidate.ifIndex;
            params->candidateLogInt = candidate.logIntNumber;
        }
        return;
    default:
        break;
    }
    uint32_t *field = wordField_f(params, slot);
    if (field != nullptr && present != 0)
        *field = word_f(value, size);
}

}  // namespace

pim4CmdParamsT *pim4CmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t pim4CmdParamsReset(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdParamsT *params = pim4CmdParams(context);
    *params = pim4CmdParamsT{};
    params->mode = PIM4_MODE_SPARSE;
    params->hashMaskLength = PIM4_DEFAULT_HASH_MASK_LEN;
    return 1;
}

int32_t pim4CmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    pim4CmdParamsT *params = pim4CmdParams(context);
    const uint32_t slot = param->id;
    if (slot >= PIM4_CMD_SLOTS)
        return 0;  // no PIM descriptor has such a number
    if (params->present[slot] != 0) {
        pim4CmdMsg(context, UTL_MSG_SEVERITY_ERROR, PIM4_MSG_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    params->present[slot] = 1;
    if (present != 0)
        params->valueGiven[slot] = 1;
    valueFile_f(params, slot, present, value, size);
    return 1;
}

bool pim4CmdCandidateInterface(uint32_t ifId, uint32_t logIntNumber, uint32_t *address, uint32_t *ifIndex)
{
    const uint32_t type = ipIfIdType(ifId);
    if (type != IP_IF_TYPE_VLAN && type != IP_IF_TYPE_LOCAL)
        return false;
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(ifId, logIntNumber, &logInt) == 0 || logInt == nullptr || logInt->address == 0)
        return false;
    *address = logInt->address;
    *ifIndex = logInt->ipInt->index;
    return true;
}

int32_t pim4CmdCandidateIntParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    uint32_t ifId = 0;
    candidateT candidate{};
    if (utlCmdInterfaceGet(&item->value, &ifId, &candidate.logIntNumber, true) == 0 ||
        !pim4CmdCandidateInterface(ifId, candidate.logIntNumber, &candidate.address, &candidate.ifIndex)) {
        pim4CmdMsg(context, UTL_MSG_SEVERITY_ERROR, PIM4_MSG_INVALID_INTERFACE);
        return 0;
    }
    return record->store(context, param, 1, &candidate, sizeof candidate, item->op);
}

int32_t pim4CmdDebugParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    uint32_t value = 0;
    if (item->value.length > 0 && utlCmdNumberGet(&item->value, &value) != 0) {
        if (value > PIM4_DEBUG_OPTIONS_MAX) {
            pim4CmdMsg(context, UTL_MSG_SEVERITY_ERROR, PIM4_MSG_TOO_HIGH, utlCmdKeywordText(param->keyword),
                       PIM4_DEBUG_OPTIONS_MAX);
            return 0;
        }
        return record->store(context, param, 1, &value, sizeof value, item->op);
    }
    // The option names, read as a keyword list of the same parameter.
    utlCmdParamT names = *param;
    names.type = utlCmdRow::T_KEYWORD_LIST;
    names.arg = pim4CmdDebugKeywords_g;
    return utlCmdTypeParserGet(names.type)(context, record, &names, item);
}
