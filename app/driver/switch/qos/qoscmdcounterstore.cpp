// The store callbacks of the counter commands: the PORTGROUP value of SHOW
// QOS PORTGROUP, the PORT and PORTGROUP values of RESET QOS (each sets the
// line's block up first) and the parameters after RESET ... COUNTERS.
#include "qoscmd.h"
#include "qoscmdint.h"

namespace {

// PORTGROUP: ALL or no value stands for every group (count -2), a list
// goes into the fourth list.
int32_t portGroups_f(cmdContextT *context, int32_t present, const void *value, uint32_t size)
{
    qosCmdListT *groups = &qosCmdParams(context)->fourthList;
    if (present == 0 || value == nullptr || size == 0) {
        groups->count = static_cast<int32_t>(QOS_ALL);
        return 1;
    }
    if (qosCmdListStore(groups, value, size, static_cast<int32_t>(QOS_ALL)) == 0)
        return qosCmdStoreEnd(context);
    return 1;
}

}  // namespace

int32_t qosCmdShowPortGroupValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                      const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsInit(context, nullptr);
    if (portGroups_f(context, present, value, size) == 0)
        return 0;
    return qosCmdStoreMarked(context, param, present);
}

int32_t qosCmdResetValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                              const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsInit(context, nullptr);
    if (param->id == QOS_P_PORTGROUP) {
        if (portGroups_f(context, present, value, size) == 0)
            return 0;
    } else if (present == 0 || value == nullptr ||
               qosCmdPortListStore(context, static_cast<const uint32_t *>(value), size) < 0) {
        return qosCmdStoreEnd(context);
    }
    return qosCmdStoreMarked(context, param, present);
}

int32_t qosCmdCounterParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t)
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    if (param->id == QOS_P_TRAFFICCLASS && present != 0 && value != nullptr && size > 0) {
        // ALL stores nothing: every traffic class, as without a value.
        const auto *words = static_cast<const uint32_t *>(value);
        if (size == 1 && words[0] == QOS_CMD_VALUE_DEFAULT)
            block->defaultOnly = 1;
        else if (qosCmdListStore(&block->secondList, value, size, 0) == 0)
            return qosCmdStoreEnd(context);
    }
    return qosCmdStoreMarked(context, param, present);
}
