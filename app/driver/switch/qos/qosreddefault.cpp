// The default RED curves: one per port speed class that the switch has,
// numbered from 1 in speed order, each serving its ports as their
// tail-drop curve.
#include <cstring>

#include "qosdata.h"
#include "qosmsg.h"
#include "qosobjint.h"

qosRedCurveT *qosRedSpeedDefault_f[QOS_SPEED_CLASSES] = {};

namespace {

// The switch port record's speed classes of 100 Mbit/s, 1 and 10 Gbit/s.
constexpr uint32_t SPEED_CLASS_FIRST = 2;
constexpr uint32_t SPEED_CLASS_LAST = 4;

struct templateT {
    const char *description;
    uint32_t start[3];
    uint32_t stop[3];
};
constexpr uint32_t AVERAGING = 9;
constexpr uint32_t DROP = 1;
constexpr templateT TEMPLATES[QOS_SPEED_CLASSES + 1] = {
    {"100M Defaults", {10240, 10240, 10240}, {12800, 12800, 12800}},
    {"1G Defaults", {102400, 102400, 102400}, {128000, 128000, 128000}},
    {"10G Defaults", {1048576, 1048576, 1048576}, {1310720, 1310720, 1310720}},
    {"", {25600, 15360, 5120}, {30720, 25600, 15360}},
};

void templateFill_f(const templateT &from, qosRedCurveParamsT *to)
{
    std::memset(to, 0, sizeof(*to));
    to->number = QOS_NOT_SET;
    std::strncpy(to->description, from.description, QOS_DESCRIPTION_SIZE - 1);
    for (uint32_t &word : to->unused)
        word = QOS_NOT_SET;
    to->curveStart = QOS_NOT_SET;
    to->curveStop = QOS_NOT_SET;
    to->curveDrop = QOS_NOT_SET;
    for (qosRedQueueT &queue : to->queues)
        queue = qosRedQueueT{AVERAGING,     from.start[0], from.stop[0], DROP, from.start[1], from.stop[1],
                             DROP,          from.start[2], from.stop[2], DROP};
}

// The speed class's index in the default table, or QOS_SPEED_CLASSES.
uint32_t speedIndex_f(uint32_t speedClass)
{
    return speedClass >= SPEED_CLASS_FIRST && speedClass <= SPEED_CLASS_LAST ? speedClass - SPEED_CLASS_FIRST
                                                                              : QOS_SPEED_CLASSES;
}

const switchPortT *portRecord_f(absPortNumT port)
{
    return port <= switchGetLastPortNum() ? switchPortGet(port) : nullptr;
}

}  // namespace

void qosRedTemplatesInit(qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1])
{
    for (uint32_t at = 0; at <= QOS_SPEED_CLASSES; ++at)
        templateFill_f(TEMPLATES[at], &templates[at]);
}

int32_t qosPortDefaultRedGet(absPortNumT port, uint32_t *redKey)
{
    const switchPortT *record = portRecord_f(port);
    if (record == nullptr || redKey == nullptr)
        return QOS_BAD_ARGUMENT;
    const uint32_t index = speedIndex_f(record->maxSpeedClass);
    if (index == QOS_SPEED_CLASSES || qosRedSpeedDefault_f[index] == nullptr)
        return QOS_FAILED;
    *redKey = qosRedSpeedDefault_f[index]->p.number;
    qosTrace(QOS_DEBUG_TRACE, "\r\nOQS  INFO: Default RED ID for port %P is %u", port, *redKey);
    return 0;
}

int32_t qosRedDefaultsCreate()
{
    for (qosRedCurveT *&speedDefault : qosRedSpeedDefault_f)
        speedDefault = nullptr;
    bool present[QOS_SPEED_CLASSES] = {};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = portRecord_f(port);
        if (record != nullptr && speedIndex_f(record->maxSpeedClass) < QOS_SPEED_CLASSES)
            present[speedIndex_f(record->maxSpeedClass)] = true;
    }
    qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1];
    qosRedTemplatesInit(templates);
    uint32_t number = 0;
    for (uint32_t index = 0; index < QOS_SPEED_CLASSES; ++index) {
        if (!present[index])
            continue;
        qosRedCurveParamsT params = templates[index];
        params.number = ++number;
        if (const int32_t result = qosRedCurveCreateWithParams(0, &params); result != 0)
            return result;
        qosRedSpeedDefault_f[index] = qosRedCurveFind(qosKey(number));
        if (qosRedSpeedDefault_f[index] == nullptr)
            return QOS_FAILED;
    }
    int32_t result = 0;
    cursor = SWITCH_PORT_START;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        uint32_t redKey = 0;
        qosRedCurveT *curve = qosPortDefaultRedGet(port, &redKey) == 0 ? qosRedCurveFind(redKey) : nullptr;
        if (curve == nullptr) {
            result = QOS_FAILED;
            continue;
        }
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:  Adding port %P to default RED %u as Tail-drop", port, redKey);
        utlListAddTail(curve->tailDropPorts, qosKey(port));
    }
    return result;
}
