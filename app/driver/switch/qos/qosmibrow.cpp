// The QoS MIB's row rules: reading a request's index, answering once the
// row search is done, the port-indexed rows, and the columns the policy
// and traffic class tables show alike.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "mib_ii_int.h"
#include "qosmibint.h"

namespace {

constexpr uint32_t MARK_NONE = 256;
constexpr uint32_t BANDWIDTH_NONE = 0x7FFFFFFF;

uint32_t missing_f(uint32_t pduType)
{
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END
           : pduType == SNMP_PDU_SET   ? SNMP_HANDLER_NO_CREATION
                                       : SNMP_HANDLER_NO_INSTANCE;
}

uint32_t lastDisplay_f()
{
    return switchPortGetDisplayNum(switchGetLastPortNum());
}

uint32_t flag_f(uint32_t word)
{
    return word != 0 ? 1 : 0;
}

}  // namespace

uint32_t qosMibIndexRead(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode,
                         uint32_t count, qosMibIndexT *index)
{
    *index = qosMibIndexT{};
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != count)
            return SNMP_HANDLER_BAD_INDEX;
        index->exact = true;
    }
    if (mode == SNMP_MODE_FIRST)
        return SNMP_HANDLER_OK;
    const uint32_t given = std::min({instance.count, count, QOS_MIB_INDEX_MAX});
    std::copy_n(instance.subIds, given, index->parts);
    return SNMP_HANDLER_OK;
}

uint32_t qosMibRowAnswer(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         bool found, const uint32_t *row, uint32_t count)
{
    if (!found)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    if (mode != SNMP_MODE_EXACT)
        mibBindingNameSet(descriptor, binding, row, count);
    return SNMP_HANDLER_OK;
}

const qosPortLinkT *qosMibPortLinkAfter(uint32_t after, uint32_t *display)
{
    const uint32_t last = lastDisplay_f();
    for (uint32_t number = after; number < last;) {
        ++number;
        const absPortNumT port = switchPortGetAbsPortNum(number);
        if (port == SWITCH_PORT_NONE)
            continue;
        if (const qosPortLinkT *link = qosPortLinkFind(qosKey(port)); link != nullptr) {
            *display = number;
            return link;
        }
    }
    return nullptr;
}

uint32_t qosMibPortRowFind(const qosMibIndexT &index, const qosPortLinkT **link, uint32_t *display)
{
    if (!index.exact) {
        *link = qosMibPortLinkAfter(index.parts[0], display);
        return SNMP_HANDLER_OK;
    }
    *display = index.parts[0];
    if (*display == 0 || *display > lastDisplay_f())
        return SNMP_HANDLER_BAD_INDEX;
    const absPortNumT port = switchPortGetAbsPortNum(*display);
    if (port == SWITCH_PORT_NONE)
        return SNMP_HANDLER_BAD_INDEX;
    *link = qosPortLinkFind(qosKey(port));
    return SNMP_HANDLER_OK;
}

uint32_t qosMibPortRowAnswer(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, const qosPortLinkT **link)
{
    qosMibIndexT index{};
    uint32_t display = 0;
    *link = nullptr;
    if (const uint32_t bad = qosMibIndexRead(descriptor, binding, mode, 1, &index); bad != SNMP_HANDLER_OK)
        return bad;
    if (const uint32_t bad = qosMibPortRowFind(index, link, &display); bad != SNMP_HANDLER_OK)
        return bad;
    return qosMibRowAnswer(descriptor, binding, pduType, mode, *link != nullptr, &display, 1);
}

uint32_t qosMibActionValue(uint32_t flags)
{
    uint32_t value = 0;
    if ((flags & QOS_ACTION_FORWARD) != 0)
        value |= 1;
    if ((flags & QOS_ACTION_DISCARD) != 0)
        value |= 2;
    if ((flags & QOS_ACTION_SENDMIRROR) != 0)
        value |= 4;
    if ((flags & QOS_ACTION_SENDVLANPORT) != 0)
        value |= 8;
    return value != 0 ? value : 1;
}

uint32_t qosMibClassValue(const qosMibClassT &shown, uint32_t nth, snmpValueT *value)
{
    if (nth == 0) {
        const size_t length = strnlen(shown.description, QOS_DESCRIPTION_SIZE);
        mibValueOctets(value, shown.description, static_cast<uint32_t>(length));
        return SNMP_HANDLER_OK;
    }
    const qosActionT &action = *shown.action;
    const uint32_t numbers[] = {
        flag_f(shown.dropBwClass3),
        flag_f(shown.ignoreBwClass),
        shown.markValue == QOS_NONE ? MARK_NONE : shown.markValue,
        shown.maxBandwidth == QOS_NONE ? BANDWIDTH_NONE : shown.maxBandwidth,
        shown.maxBurstSize,
        shown.minBandwidth == QOS_NONE ? BANDWIDTH_NONE : shown.minBandwidth,
        shown.minBurstSize,
        shown.premarking + 1,
        shown.remarking + 1,
        qosMibActionValue(action.flags),
        action.vlan == QOS_NOT_SET ? 0 : action.vlan,
        action.port == QOS_NOT_SET ? 0 : switchPortGetDisplayNum(action.port),
    };
    if (nth > std::size(numbers))
        return SNMP_HANDLER_NO_INSTANCE;
    qosMibInteger(value, numbers[nth - 1]);
    return SNMP_HANDLER_OK;
}

void qosMibInteger(snmpValueT *value, uint32_t number)
{
    mibValueInteger(value, SNMP_TYPE_INTEGER, number);
}

void qosMibCounter64(snmpValueT *value, uint64_t number)
{
    value->type = SNMP_TYPE_COUNTER64;
    value->u.counter64.high = static_cast<uint32_t>(number >> 32);
    value->u.counter64.low = static_cast<uint32_t>(number);
}
