// The Diffie-Hellman process: a channel's configuration (mode and group),
// the process's settings and its start-up.
#include <cstring>

#include "encodhint.h"
#include "encoint.h"
#include "utlfree.h"

encoDhCountersT encoDhCounters_g;

namespace {

utlFreeListT configList_f;
uint32_t priority_f = ENCO_THROTTLE_DH_HIGH;
uint32_t padding_f = 1;

// The caller's group must be a group record with a prime of 1..64 words
// and a generator.
bool callerGroupGood_f(const encoDhGroupT *group)
{
    return group != nullptr && group->valid == ENCO_DH_GROUP_VALID && group->primeWords >= 1 &&
           group->primeWords <= ENCO_DH_PRIME_WORDS_MAX && group->generator != 0;
}

uint32_t configure_f(uint32_t, const encoChannelConfigT *request, void **configOut)
{
    encoDhRequestT part;
    std::memcpy(&part, request->process, sizeof part);
    if (encoProcessAvailable(ENCO_PROCESS_DH) == 0 ||
        (part.mode != ENCO_DH_MODE_PHASE1 && part.mode != ENCO_DH_MODE_PHASE2)) {
        ++encoDhCounters_g.noResources;
        return ENCO_RESULT_FAIL;
    }
    if (part.groupType != ENCO_DH_GROUP_TYPE_MODP) {
        ++encoDhCounters_g.badGroupType;
        return ENCO_RESULT_FAIL;
    }
    const encoDhGroupT *group = nullptr;
    if (part.group == ENCO_DH_GROUP_CALLER) {
        if (!callerGroupGood_f(part.groupRecord)) {
            ++encoDhCounters_g.badGroupParameters;
            return ENCO_RESULT_FAIL;
        }
        group = part.groupRecord;
    } else {
        group = encoDhGroupBuiltIn(part.group);
        if (group == nullptr) {
            ++encoDhCounters_g.badGroup;
            return ENCO_RESULT_FAIL;
        }
    }
    auto *config = static_cast<encoDhConfigT *>(utlFreeListGetZeroed(&configList_f));
    config->mode = part.mode;
    config->groupType = part.groupType;
    config->group = part.group;
    config->groupRecord = group;
    *configOut = config;
    return ENCO_RESULT_OK;
}

void destroy_f(void *config)
{
    if (config == nullptr)
        return;
    std::memset(config, 0, sizeof(encoDhConfigT));
    utlFreeListPut(&configList_f, config);
}

// Encode with mode Phase 1 or Phase 2 runs the phase; decode and encode in
// another mode fail; any other operation (the resets) has nothing to do.
uint32_t process_f(uint32_t operation, void *configuration, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param)
{
    const auto *config = static_cast<const encoDhConfigT *>(configuration);
    if (operation == ENCO_OP_DECODE)
        return ENCO_RESULT_FAIL;
    if (operation != ENCO_OP_ENCODE)
        return ENCO_RESULT_OK;
    if (config == nullptr)
        return ENCO_RESULT_FAIL;
    return encoDhPhaseRun(config, input, output, param);
}

const encoProcessOpsT dhOps_f = {
    configure_f, destroy_f, process_f, encoDhChannelShow, encoDhCountersShow, encoDhCountersClear,
};

}  // namespace

void encoDhPrioritySet(uint32_t steps)
{
    priority_f = steps == ENCO_THROTTLE_DH_HIGH || steps == ENCO_THROTTLE_DH_MEDIUM ? steps : ENCO_THROTTLE_DH_LOW;
}

uint32_t encoDhPriorityGet()
{
    return priority_f;
}

void encoDhPaddingSet(uint32_t on)
{
    padding_f = on != 0 ? 1 : 0;
}

uint32_t encoDhPaddingGet()
{
    return padding_f;
}

void encoDhStart()
{
    if (configList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&configList_f, sizeof(encoDhConfigT));
    encoDhCountersClear();
    encoDhPrioritySet(ENCO_THROTTLE_DH_HIGH);
    encoDhPaddingSet(1);
    encoProcessRegister(ENCO_PROCESS_DH, &dhOps_f, 1);
}
