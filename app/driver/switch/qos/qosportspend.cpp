// PENDING (ports): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qos.h"
#include "qosport.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qosPortPolicyLink(uint32_t ctx, uint32_t policyKey, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosPolicyTrunkLink(absPortNumT port, uint32_t policyKey)
{
    return QOS_FAILED;
}

void qosPolicyTrunkUnlink(absPortNumT port, uint32_t policyKey)
{}

int32_t qosTrunkPortChange(absPortNumT port, uint32_t event)
{
    return QOS_FAILED;
}

int32_t qosPortGroupOfPort(absPortNumT port, uint32_t *number)
{
    return QOS_FAILED;
}

uint32_t qosPortPolicyRelationGet(const qosPolicyT *policy, absPortNumT port)
{
    return 0;
}

int32_t qosPortGroupParamsSet(uint32_t number, const qosPortGroupParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosPortGroupParamsSetByNumber(uint32_t number, const qosPortGroupParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosPortGroupDescriptionSet(uint32_t number, const char *text)
{
    return QOS_FAILED;
}

int32_t qosPortGroupPortsAdd(uint32_t number, const switchPortMapT *map)
{
    return QOS_FAILED;
}

int32_t qosPortGroupPortsRemove(uint32_t number, const switchPortMapT *map)
{
    return QOS_FAILED;
}

int32_t qosPortGroupCreateWithParams(const qosPortGroupParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosPortGroupDestroyByNumber(uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosPortGroupsDestroyAll()
{
    return QOS_FAILED;
}

int32_t qosPortGroupPolicyAttach(uint32_t number, uint32_t policy)
{
    return QOS_FAILED;
}

int32_t qosPortGroupPolicyDetach(uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosPortPolicyAttach(uint32_t ctx, absPortNumT port, uint32_t policy)
{
    return QOS_FAILED;
}

int32_t qosPortPolicyDetach(uint32_t ctx, absPortNumT port)
{
    return QOS_FAILED;
}

int32_t qosPortIngressFilterUpdate(absPortNumT port)
{
    return QOS_FAILED;
}
