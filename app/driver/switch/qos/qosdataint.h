// The hardware parameters' own helpers, shared by the qosdata files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qosdata.h"

// The storm part of a parameter record that leaves the settings alone.
inline constexpr uint32_t QOS_STORM_STATUS_NOT_GIVEN = 2;
inline constexpr uint32_t QOS_STORM_ACTION_NOT_GIVEN = 3;
void qosStormNotGivenSet(qosStormT *storm);
bool qosStormGiven(const qosStormT &storm);
// Any of FORWARD, DISCARD, SENDMIRROR, SENDVLANPORT set.
bool qosActionGiven(const qosActionT &action);

// The message actions; a per-port message names the port by its key.
inline constexpr uint32_t QOS_ACTION_SET = 1;
inline constexpr uint32_t QOS_ACTION_ENABLE = 3;
inline constexpr uint32_t QOS_ACTION_DISABLE = 4;
inline constexpr uint32_t QOS_ACTION_QUERY = 6;

// One global setting: action 1, port and every index -3.
int32_t qosGlobalSend(uint32_t ctx, uint32_t parameter, const void *value);

inline constexpr uint32_t QOS_QUEUEING_MODE_QOS = 1;
inline constexpr uint32_t QOS_BW_CLASSES = 3;
inline constexpr uint32_t QOS_DSCP_COUNT = 64;

// Parameter ids of the hardware settings.
inline constexpr uint32_t QOS_PID_QUEUEING = 400;
inline constexpr uint32_t QOS_PID_EGRESS_USER = 401;  // 401..405: the five rows
inline constexpr uint32_t QOS_PID_EGRESS_L2_PREC = 406;
inline constexpr uint32_t QOS_PID_EGRESS_L3_PREC = 407;
inline constexpr uint32_t QOS_PID_EGRESS_TOS = 408;
inline constexpr uint32_t QOS_PID_REGEN = 500;
inline constexpr uint32_t QOS_PID_REGEN_USER = 501;  // 501..505
inline constexpr uint32_t QOS_PID_REGEN_L2_PREC = 506;
inline constexpr uint32_t QOS_PID_REGEN_L3_PREC = 507;
inline constexpr uint32_t QOS_PID_REGEN_TOS = 508;
inline constexpr uint32_t QOS_PID_SCHEDULER_MODE = 600;
inline constexpr uint32_t QOS_PID_PRIORITY_MAP = 700;
inline constexpr uint32_t QOS_PID_COSQ_MAX_PACKETS = 800;
inline constexpr uint32_t QOS_PID_COSQ_MAX_LATENCY = 801;
inline constexpr uint32_t QOS_PID_QUEUE_TO_PRIO = 900;
inline constexpr uint32_t QOS_PID_PRIO_TO_QUEUE = 950;
inline constexpr uint32_t QOS_PID_QUEUE_REMARK = 1000;
inline constexpr uint32_t QOS_PID_DSCP_FIELD = 1100;     // 1100..1103: DSCP, class, queue, priority
inline constexpr uint32_t QOS_PID_PORT_QUEUE = 1200;     // default queue
inline constexpr uint32_t QOS_PID_PORT_FORCE = 1201;     // force default queue
inline constexpr uint32_t QOS_PID_PORT_RED = 1202;       // RED curve
inline constexpr uint32_t QOS_PID_EGRESS_QUEUE = 1300;   // 1300..1303: length, bandwidth, scheduler, weight
inline constexpr uint32_t QOS_PID_FABRIC_WEIGHT = 1401;
inline constexpr uint32_t QOS_PID_FABRIC_QUEUE_MAP = 1402;

// The object parameter setters' shared steps.
// A single-word parameter of an object and the field that carries it.
template <typename paramsT>
struct qosWordFieldT {
    uint32_t parameter;
    uint32_t paramsT::*field;
};
// An object's sender: (handle, key, parameter, value); 0 when not applied.
using qosObjectSendFnT = int32_t (*)(uint32_t ctx, uint32_t key, uint32_t parameter, uintptr_t value);
// The meter fields' names in the rounding reports: maximum and minimum
// bandwidth, maximum and minimum burst size.
struct qosMeterNamesT {
    const char *maxBandwidth;
    const char *minBandwidth;
    const char *maxBurstSize;
    const char *minBurstSize;
};
bool qosMeterAnyGiven(const qosMeterT &meter);
// Stores the given meter words into the record's meter, refuses a minimum
// above the maximum (message 264, meter back to the snapshot, -99) and
// takes over what the token bucket rounds, each change reported; 0.
int32_t qosMeterStore(uint32_t ctx, qosMeterT *record, const qosMeterT &given, const qosMeterT &snapshot,
                      const qosMeterNamesT &names);
inline constexpr int32_t QOS_METER_REFUSED = -99;
// A description copied whole and always ended.
void qosDescriptionCopy(char (&to)[QOS_DESCRIPTION_SIZE], const char (&from)[QOS_DESCRIPTION_SIZE]);
// The given storm words (status not 2, action not 3, the others not -3)
// stored into the record's settings.
void qosStormStore(qosStormT *storm, const qosStormT &given);

// The seven meter words of a parameter record, in the meter's order.
template <typename paramsT>
struct qosMeterFieldsT {
    uint32_t paramsT::*words[7];
};
template <typename paramsT>
qosMeterT qosMeterOf(const paramsT &p, const qosMeterFieldsT<paramsT> &f)
{
    return {p.*f.words[0], p.*f.words[1], p.*f.words[2], p.*f.words[3], p.*f.words[4], p.*f.words[5],
            p.*f.words[6]};
}
template <typename paramsT>
void qosMeterInto(paramsT *p, const qosMeterFieldsT<paramsT> &f, const qosMeterT &m)
{
    const uint32_t words[7] = {m.dropBwClass3, m.ignoreBwClass, m.maxBandwidth, m.minBandwidth,
                               m.maxBurstSize, m.minBurstSize, m.remarking};
    for (size_t n = 0; n < 7; ++n)
        p->*f.words[n] = words[n];
}

// One setter run on one object: the command's handle, where the object's
// key is, its sender, whether it is applied (worked out once at the start)
// and the last send's result.
struct qosObjSetT {
    uint32_t ctx;
    const uint32_t *key;
    qosObjectSendFnT send;
    bool applied;
    int32_t last;
};
// One parameter of the object sent; kept as the last result.
int32_t qosObjSend(qosObjSetT *s, uint32_t parameter, const void *value);
// A recovery send: with the handle named, only while applied; its result.
int32_t qosObjResend(const qosObjSetT &s, uint32_t ctx, uint32_t parameter, const void *value);
// The RED curve of a flow group or traffic class: linked or unlinked, then
// sent whether or not the object is applied. The link's or send's result.
using qosRedLinkFnT = int32_t (*)(uint32_t redKey, uint32_t objectKey);
using qosRedUnlinkFnT = uint32_t (*)(uint32_t redKey, uint32_t objectKey);
int32_t qosObjRedStep(qosObjSetT *s, uint32_t *recordRed, uint32_t red, qosRedLinkFnT link, qosRedUnlinkFnT unlink,
                      uint32_t parameter);
// The single-word parameters in table order: each given one stored and,
// while applied, sent; the first refusal ends the step with it.
template <typename paramsT, size_t N>
int32_t qosObjWordsStep(qosObjSetT *s, paramsT *record, const paramsT &params,
                        const qosWordFieldT<paramsT> (&words)[N])
{
    for (const auto &word : words) {
        const uint32_t value = params.*word.field;
        if (value == QOS_NOT_SET)
            continue;
        record->*word.field = value;
        if (s->applied && qosObjSend(s, word.parameter, &(record->*word.field)) < 0)
            return s->last;
    }
    return 0;
}
// The meter: stored, checked and rounded (qosMeterStore), then the
// requested words sent while applied. *refused: the minimum was above the
// maximum (no recovery follows, nothing is sent).
int32_t qosObjMeterStep(qosObjSetT *s, qosMeterT *record, const qosMeterT &given, const qosMeterT &snapshot,
                        const qosMeterNamesT &names, uint32_t parameter, bool *refused);
// The action: copied when given; sent while applied when given, or always
// for a flow group (sendAlways), after its trace line.
int32_t qosObjActionStep(qosObjSetT *s, qosActionT *record, const qosActionT &given, bool sendAlways,
                         const char *trace, uint32_t parameter);
// Storm protection: the given words stored; sent while applied.
int32_t qosObjStormStep(qosObjSetT *s, qosStormT *record, const qosStormT &given, const char *trace,
                        uint32_t parameter);
