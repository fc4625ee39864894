// The instance walks the STP commands share: the instances in list order
// and the ones a command's STP= names.
#include "stp.h"
#include "stpcmdint.h"
#include "utlstr.h"

uint32_t stpCmdInstances(stpInstanceT **out)
{
    uint32_t count = 0;
    for (stpInstanceT *instance = stpInstanceNext(nullptr); instance != nullptr && count < STP_INSTANCE_MAX;
         instance = stpInstanceNext(instance))
        out[count++] = instance;
    return count;
}

uint32_t stpCmdChosen(const cmdContextT *context, const stpCmdParamsT *params, stpInstanceT **out)
{
    if (utlStringCaseCompare(params->name, "ALL") == 0)
        return stpCmdInstances(out);
    out[0] = stpInstanceFindByName(params->name);
    if (out[0] == nullptr) {
        stpCmdError(context, STP_MSG_NO_STP);
        return 0;
    }
    return 1;
}

bool stpCmdIsDefault(const stpInstanceT *instance)
{
    return instance == stpDefaultInstance_g;
}
