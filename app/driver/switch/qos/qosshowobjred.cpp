// The RED curve displays: the table of curves with the ports that use
// them, and each curve's thresholds per egress queue.
#include <iterator>

#include "qosshow.h"
#include "qosshowobjint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t BW_CLASSES = 3;
constexpr uint8_t THRESHOLD_WIDTH = 14;
constexpr uint32_t DROP_WIDTH = -4;  // left in a field of four

// The probability of a drop value: 2 to the minus value.
const char *const DROP_TEXTS[] = {"100%",  "50%",   "25%",    "12.5%",  "6.25%",  "3.13%",   "1.56%",  "0.78%",
                                  "0.39%", "0.20%", "0.098%", "0.049%", "0.024%", "0.012%", "0.0061%", "0.0031%"};

void row_f(uint32_t handle, const qosRedCurveT &curve)
{
    qosShowObj::rowStart(handle, curve.p.number, curve.p.description);
    qosListColumnPrint(handle, qosPortListFormat(curve.ports, qosListText_g, 0));
    qosListColumnPrint(handle, qosPortListFormat(curve.tailDropPorts, qosListText_g, 0));
}

void threshold_f(uint32_t handle, uint32_t bytes)
{
    utlPrintValueT value = qosKilobyteValue(bytes);
    value.width = THRESHOLD_WIDTH;
    value.pad = 1;
    utlPrint(handle, "%R", &value);
}

void queue_f(uint32_t handle, const qosRedQueueT &queue, uint32_t number)
{
    utlPrint(handle, "\r\n\r\nQueue %u\r\n  Queue length averaging factor ... %u", number, queue.averaging);
    utlPrint(handle, "\r\n  BandwidthClass   Start         Stop          Drop Probability Factor\r\n%r", '-',
             qosShowObj::RULE);
    const uint32_t classes[BW_CLASSES][3] = {{queue.start1, queue.stop1, queue.drop1},
                                             {queue.start2, queue.stop2, queue.drop2},
                                             {queue.start3, queue.stop3, queue.drop3}};
    for (uint32_t bwClass = 0; bwClass < BW_CLASSES; ++bwClass) {
        const uint32_t *words = classes[bwClass];
        utlPrint(handle, "\r\n  %u%r", bwClass + 1, ' ', 16);
        threshold_f(handle, words[0]);
        threshold_f(handle, words[1]);
        const uint32_t drop = words[2];
        utlPrint(handle, "%U (%s)", drop, DROP_WIDTH, drop < std::size(DROP_TEXTS) ? DROP_TEXTS[drop] : "0%");
    }
    utlPrint(handle, "\r\n%r", '-', qosShowObj::RULE);
}

void detail_f(uint32_t handle, const qosRedCurveT &curve, const uint32_t *queueList)
{
    qosShowObj::identity(handle, curve.p.number, curve.p.description);
    utlPrint(handle, "\r\nPorts Assigned to ......... ");
    qosWrappedListPrint(handle, qosPortListFormat(curve.ports, qosListText_g, 0));
    utlPrint(handle, "\r\nPorts using Tail-Drop...... ");
    qosWrappedListPrint(handle, qosPortListFormat(curve.tailDropPorts, qosListText_g, 0));
    for (uint32_t slot = 0; queueList != nullptr && slot < QOS_QUEUES; ++slot)
        if (queueList[slot] < QOS_QUEUES)
            queue_f(handle, curve.p.queues[queueList[slot]], queueList[slot]);
    utlPrint(handle, "\r\n");
}

}  // namespace

int32_t qosRedListShow(uint32_t handle)
{
    utlPrint(handle,
             "\r\nRandom Early Detection Information\r\n Id   Description     Assigned Ports      Ports Using Tail "
             "Drop\r\n%r",
             '-', qosShowObj::RULE);
    for (const qosRedCurveT *curve = qosRedCurveGetLast(); curve != nullptr; curve = qosRedCurveGetPrev(curve))
        row_f(handle, *curve);
    utlPrint(handle, "\r\n");
    return 1;
}

int32_t qosRedShow(uint32_t handle, const uint32_t *queueList, uint32_t number)
{
    const qosRedCurveT *curve = qosRedCurveFind(qosKey(number));
    if (curve == nullptr)
        return 0;
    detail_f(handle, *curve, queueList);
    return 1;
}

int32_t qosRedShowAll(uint32_t handle, const uint32_t *queueList)
{
    for (const qosRedCurveT *curve = qosRedCurveGetLast(); curve != nullptr; curve = qosRedCurveGetPrev(curve))
        detail_f(handle, *curve, queueList);
    return 1;
}
