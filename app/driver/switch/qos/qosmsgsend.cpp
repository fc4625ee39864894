// The QoS switch message: built on the stack for one call, traced to the
// debug output, handed to the switch layer; and the module's trace.
#include <cstdarg>

#include "qosmsg.h"
#include "qosobjint.h"
#include "utlprint.h"

uint32_t qosDebugFlags_g = 0;
uint32_t qosDebugOutput_g = 16;

namespace {

constexpr int32_t SWITCH_NOT_HERE = 2;
constexpr int32_t SWITCH_HW_FULL = -193;

// One field of the message trace: the number, or N for a field that
// names nothing.
void traceField_f(const char *name, uint32_t value)
{
    if (value == QOS_NOT_SET)
        qosTrace(QOS_DEBUG_TRACE, "%s=N ", name);
    else
        qosTrace(QOS_DEBUG_TRACE, "%s=%u ", name, value);
}

void traceMessage_f(uint32_t action, uint32_t port, uint32_t trafficClass, uint32_t flowGroup,
                    uint32_t classifier, uint32_t redId, uint32_t parameter, uintptr_t value)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:SWIMSG A=%u ", action);
    traceField_f("port", port);
    traceField_f("TCI", trafficClass);
    traceField_f("FGI", flowGroup);
    traceField_f("CLI", classifier);
    traceField_f("REDI", redId);
    traceField_f("PID", parameter);
    if (parameter == QOS_PID_TRUNK_PORT)
        qosTrace(QOS_DEBUG_TRACE, "p=%u ", static_cast<uint32_t>(value));
    else if (value != 0)
        qosTrace(QOS_DEBUG_TRACE, "p=%u ", *reinterpret_cast<const uint32_t *>(value));
    else
        qosTrace(QOS_DEBUG_TRACE, "p=N ");
}

// The default class's share of the port in kbit/s; the port's speed is
// kept in its link record for the bandwidth checks. A share not set or
// none goes as it is.
uint32_t percentToRate_f(absPortNumT port, uint32_t percent)
{
    const uint32_t speed = switchPortGetSpeedMbps(port);
    const uint64_t rate = static_cast<uint64_t>(speed) * 1000u * percent / 100u;
    const uint32_t kbps = rate > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rate);
    qosTrace(QOS_DEBUG_TRACE, "DTCBand=%u ", kbps);
    if (qosPortLinkT *link = qosPortLinkFind(qosKey(port)); link != nullptr) {
        link->savedSpeed = speed;
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Saved port %P speed of %u for DTCPERCENT", port, speed);
    }
    return kbps;
}

}  // namespace

void qosTrace(uint32_t option, const char *format, ...)
{
    if ((qosDebugFlags_g & option) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(static_cast<utlPrintHandleT>(qosDebugOutput_g), format, arguments);
    va_end(arguments);
}

int32_t qosSwitchMessageSend(uint32_t ctx, uint32_t action, uint32_t port, uint32_t, uint32_t trafficClass,
                             uint32_t flowGroup, uint32_t classifier, uint32_t redId, uint32_t parameter,
                             uintptr_t value)
{
    const uint32_t plainPort = port == QOS_NOT_SET ? port : qosNumber(port);
    traceMessage_f(action, plainPort, trafficClass, flowGroup, classifier, redId, parameter, value);
    uint32_t rate = 0;
    if (parameter == QOS_PID_DTC_PERCENT && plainPort != QOS_NOT_SET && value != 0 &&
        !qosUnset(*reinterpret_cast<const uint32_t *>(value))) {
        rate = percentToRate_f(plainPort, *reinterpret_cast<const uint32_t *>(value));
        value = reinterpret_cast<uintptr_t>(&rate);
    }
    qosSwitchMsgT message{action, plainPort, QOS_NOT_SET, trafficClass, flowGroup, classifier, redId,
                          parameter, value, ctx};
    const int32_t result = switchQosUpdate(&message);
    if (result == 0 || result == SWITCH_NOT_HERE) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:SWIMSG OK\r\n");
        return 0;
    }
    return result == SWITCH_HW_FULL ? QOS_HW_FULL : QOS_FAILED;
}

int32_t qosRedCurveHwAdd(uint32_t ctx, uint32_t redKey)
{
    return qosSwitchMessageSend(ctx, SWMX_QOS_ADD, QOS_NOT_SET, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                qosNumber(redKey), QOS_PID_RED, 0);
}

int32_t qosRedCurveHwRemove(uint32_t ctx, uint32_t redKey)
{
    return qosSwitchMessageSend(ctx, SWMX_QOS_DELETE, QOS_NOT_SET, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                qosNumber(redKey), QOS_PID_RED, 0);
}

// The curve's parameter change reaches the chips; the send's answer is
// not the caller's concern.
int32_t qosRedCurveHwUpdate(uint32_t ctx, uint32_t redKey, uint32_t parameter, uintptr_t value)
{
    if (qosRedCurveFind(redKey) == nullptr)
        return QOS_FAILED;
    return qosSwitchMessageSend(ctx, SWMX_QOS_SET, QOS_NOT_SET, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                qosNumber(redKey), parameter, value);
}

int32_t qosTrunkPortJoinSend(uint32_t tgid, uint32_t portKey)
{
    return qosSwitchMessageSend(0, SWMX_QOS_ADD, portKey, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_PID_TRUNK_PORT, tgid);
}

int32_t qosTrunkPortLeaveSend(uint32_t tgid, uint32_t portKey)
{
    return qosSwitchMessageSend(0, SWMX_QOS_DELETE, portKey, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_NOT_SET, QOS_PID_TRUNK_PORT, tgid);
}

int32_t qosPortQuery(uint32_t ctx, absPortNumT port, uint32_t parameter, uintptr_t value)
{
    return qosSwitchMessageSend(ctx, SWMX_QOS_GET, port, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                parameter, value);
}

uint32_t qosFabricPresent(uint32_t ctx)
{
    uint32_t present = 0;
    if (qosSwitchMessageSend(ctx, SWMX_QOS_GET, QOS_NOT_SET, 0, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                             QOS_NOT_SET, QOS_PID_FABRIC, reinterpret_cast<uintptr_t>(&present)) != 0)
        return 0;
    return present;
}
