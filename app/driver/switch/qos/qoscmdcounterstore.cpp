// The store callbacks of the counter commands: the PORTGROUP value of SHOW
// QOS PORTGROUP, the PORT and PORTGROUP values of RESET QOS (each sets the
// line's block up first) and the parameters after RESET ... COUNTERS.
#include "qoscmd.h"
#include "qoscmdint.h"

// PORTGROUP: ALL or no value stands for every group (count -2), a list
// goes into the fourth list.
int32_t qosCmdShowPortGroupValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                      const void *value, uint32_t size, uint32_t)
{
    qosCmdParamsInit(context, nullptr);
    qosCmdListT *groups = &qosCmdParams(context)->fourthList;
    if (present == 0 || value == nullptr || size == 0)
        groups->count = static_cast<int32_t>(QOS_ALL);
    else if (qosCmdListStore(groups, value, size, static_cast<int32_t>(QOS_ALL)) == 0)
        return qosCmdStoreEnd(context);
    return qosCmdStoreMarked(context, param, present);
}

// PORT as SET QOS PORT takes it; PORTGROUP as SHOW QOS PORTGROUP does.
int32_t qosCmdResetValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                              const void *value, uint32_t size, uint32_t op)
{
    if (param->id == QOS_P_PORTGROUP)
        return qosCmdShowPortGroupValueStore(context, param, present, value, size, op);
    return qosCmdPortValueStore(context, param, present, value, size, op);
}

// COUNTERS and TRAFFICCLASS are filed as after SHOW ... COUNTERS.
int32_t qosCmdCounterParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t op)
{
    return qosCmdShowPortParamStore(context, param, present, value, size, op);
}
