// The QoS module's configuration lines: the objects (RED curves, policies,
// traffic classes, flow groups), their memberships and the ports'
// policies, then the switch-wide tables. Only what differs from the
// defaults is written, each keyword in its shortest accepted form. Every
// list is written from its oldest item, so that the lines run in order
// rebuild the same lists in the same order (a traffic class's place in its
// policy among them) and a configuration saved again is the same file.
#include "qoscfgint.h"
#include "qosdata.h"
#include "qosport.h"
#include "qosshow.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace qosCfg {

void number(uint32_t handle, const char *keyword, uint32_t value)
{
    utlPrint(handle, " %k=%u", keyword, value);
}

void rate(uint32_t handle, const char *keyword, uint32_t kbps)
{
    const utlPrintValueT value = qosRateValue(kbps);
    utlPrint(handle, " %k=%R", keyword, &value);
}

void bytes(uint32_t handle, const char *keyword, uint32_t count)
{
    const utlPrintValueT value = qosByteValue(count);
    utlPrint(handle, " %k=%R", keyword, &value);
}

void kilobytes(uint32_t handle, const char *keyword, uint32_t count)
{
    const utlPrintValueT value = qosKilobyteValue(count);
    utlPrint(handle, " %k=%R", keyword, &value);
}

void word(uint32_t handle, const char *keyword, const char *text)
{
    utlPrint(handle, " %k=%s", keyword, text);
}

// Between double quotes, so blanks and '=' stay in the value.
void description(uint32_t handle, const char *text)
{
    if (text[0] == '\0')
        return;
    const char *quote = utlCmdQuoteAlways(text);
    utlPrint(handle, " %k=%s%s%s", DESCRIPTION, quote, text, quote);
}

}  // namespace qosCfg

namespace {

using namespace qosCfg;

const char *premarking_f(uint32_t value)
{
    return value == 0 ? "usemarkvalue" : "usedscp";
}

const char *remarking_f(uint32_t value)
{
    switch (value) {
    case 0: return "usedscpmap";
    case 1: return "bwclass";
    case 3: return "prio+bwclass";
    default: return "priority";
    }
}

void action_f(uint32_t handle, const qosActionT &action, uint32_t kind)
{
    if ((action.flags & QOS_ACTION_GIVEN_MASK) != 0)
        qosActionPrint(&action, 0, kind, handle);
}

// The storm items of a traffic class or (with the DTC keywords) of a
// policy's default traffic class; the default action, port disable, is
// never written.
struct stormKeywordsT {
    const char *status, *action, *rate, *window, *timeout;
};
constexpr stormKeywordsT TC_STORM{STORMSTATUS, STORMACTION, STORMRATE, STORMWINDOW, STORMTIMEOUT};
constexpr stormKeywordsT DTC_STORM{DTCSTORMSTATUS, DTCSTORMACTION, DTCSTORMRATE, DTCSTORMWINDOW, DTCSTORMTIMEOUT};

void storm_f(uint32_t handle, const qosStormT &storm, const stormKeywordsT &k)
{
    if (storm.status == 1)
        utlPrint(handle, " %k=%k", k.status, ENABLE);
    if (storm.action == 0)
        utlPrint(handle, " %k=%k", k.action, LINKDOWN);
    else if (storm.action == 2)
        utlPrint(handle, " %k=%k", k.action, VLAN);
    if (given(storm.rate))
        rate(handle, k.rate, storm.rate);
    if (given(storm.window))
        number(handle, k.window, storm.window);
    if (given(storm.timeout))
        number(handle, k.timeout, storm.timeout);
}

void lineStart_f(uint32_t handle, const char *verb, const char *keyword, uint32_t number)
{
    utlPrint(handle, "%s qos %k=%u", verb, keyword, number);
}

void lineEnd_f(uint32_t handle)
{
    utlPrint(handle, "\r\n");
}

// The items of one queue's threshold triple, each only where it differs.
void redTriple_f(uint32_t handle, uint32_t curve, uint32_t queue, uint32_t n, const uint32_t *now,
                 const uint32_t *base)
{
    if (now[0] == base[0] && now[1] == base[1] && now[2] == base[2])
        return;
    static const char *const START[3] = {"\006START1", "\006START2", "\006START3"};
    static const char *const STOP[3] = {"\005STOP1", "\005STOP2", "\005STOP3"};
    static const char *const DROP[3] = {"\005DROP1", "\005DROP2", "\005DROP3"};
    lineStart_f(handle, "set", RED, curve);
    number(handle, QUEUE, queue);
    if (now[0] != base[0])
        kilobytes(handle, START[n], now[0]);
    if (now[1] != base[1])
        kilobytes(handle, STOP[n], now[1]);
    if (now[2] != base[2])
        number(handle, DROP[n], now[2]);
    lineEnd_f(handle);
}

void redCurve_f(uint32_t handle, const qosRedCurveT &curve, const qosRedCurveParamsT templates[])
{
    const uint32_t n = qosNumber(curve.p.number);
    if (n == 0)
        return;
    uint32_t speed = 0;
    const bool speedDefault = qosRedSpeedDefaultFind(n, &speed) != 0 && speed < QOS_SPEED_CLASSES;
    if (n >= 2 && !speedDefault) {
        lineStart_f(handle, "create", RED, n);
        description(handle, curve.p.description);
        lineEnd_f(handle);
    }
    const qosRedCurveParamsT &base = templates[speedDefault ? speed : QOS_SPEED_CLASSES];
    for (uint32_t q = 0; q < QOS_QUEUES; ++q) {
        const qosRedQueueT &now = curve.p.queues[q];
        const qosRedQueueT &was = base.queues[q];
        if (now.averaging != was.averaging) {
            lineStart_f(handle, "set", RED, n);
            number(handle, QUEUE, q);
            number(handle, AVERAGING, now.averaging);
            lineEnd_f(handle);
        }
        const uint32_t nowWords[9] = {now.start1, now.stop1, now.drop1, now.start2, now.stop2,
                                      now.drop2,  now.start3, now.stop3, now.drop3};
        const uint32_t wasWords[9] = {was.start1, was.stop1, was.drop1, was.start2, was.stop2,
                                      was.drop2,  was.start3, was.stop3, was.drop3};
        for (uint32_t t = 0; t < 3; ++t)
            redTriple_f(handle, n, q, t, nowWords + 3 * t, wasWords + 3 * t);
    }
}

void redCurves_f(uint32_t handle)
{
    qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1]{};
    qosRedTemplatesInit(templates);
    for (const qosRedCurveT *curve = qosRedCurveGetFirst(); curve != nullptr; curve = qosRedCurveGetNext(curve))
        redCurve_f(handle, *curve, templates);
}

void policy_f(uint32_t handle, const qosPolicyT &policy)
{
    const qosPolicyParamsT &p = policy.p;
    const uint32_t n = qosNumber(p.number);
    lineStart_f(handle, "create", POLICY, n);
    description(handle, p.description);
    if (on(p.dtcDropBwClass3))
        word(handle, DTCDROPBWCLASS3, "YES");
    if (on(p.dtcIgnoreBwClass))
        word(handle, DTCIGNOREBWCLASS, "YES");
    action_f(handle, p.dtcAction, QOS_ACTION_CONFIG_DTC);
    storm_f(handle, p.dtcStorm, DTC_STORM);
    lineEnd_f(handle);

    if (p.dtcPercent != QOS_NOT_SET || p.dtcWeight != QOS_NOT_SET) {
        lineStart_f(handle, "set", POLICY, n);
        if (p.dtcPercent != QOS_NOT_SET)
            number(handle, DTCPERCENT, p.dtcPercent);
        if (p.dtcWeight != QOS_NOT_SET)
            number(handle, DTCWEIGHT, p.dtcWeight);
        lineEnd_f(handle);
    }
    if (p.inDscpOverwrite != QOS_NOT_SET || p.remarkInDscp != QOS_NOT_SET) {
        lineStart_f(handle, "set", POLICY, n);
        if (p.inDscpOverwrite != QOS_NOT_SET)
            number(handle, INDSCPOVERWRITE, p.inDscpOverwrite);
        if (p.remarkInDscp != QOS_NOT_SET)
            word(handle, REMARKINDSCP, p.remarkInDscp == 1 ? "ALL" : p.remarkInDscp == 0 ? "ZERO" : "NONE");
        lineEnd_f(handle);
    }
    if (given(p.dtcMaxBandwidth) || given(p.dtcMinBandwidth) || on(p.dtcMaxBurstSize) || on(p.dtcMinBurstSize)) {
        lineStart_f(handle, "set", POLICY, n);
        if (given(p.dtcMaxBandwidth))
            rate(handle, DTCMAXBANDWIDTH, p.dtcMaxBandwidth);
        if (on(p.dtcMaxBurstSize))
            bytes(handle, DTCMAXBURSTSIZE, p.dtcMaxBurstSize);
        if (given(p.dtcMinBandwidth))
            rate(handle, DTCMINBANDWIDTH, p.dtcMinBandwidth);
        if (on(p.dtcMinBurstSize))
            bytes(handle, DTCMINBURSTSIZE, p.dtcMinBurstSize);
        lineEnd_f(handle);
    }
    if (given(p.dtcPremarking) || given(p.markValue) || given(p.dtcRemarking)) {
        lineStart_f(handle, "set", POLICY, n);
        if (given(p.dtcPremarking))
            word(handle, DTCPREMARKING, premarking_f(p.dtcPremarking));
        if (given(p.markValue))
            number(handle, MARKVALUE, p.markValue);
        if (given(p.dtcRemarking))
            word(handle, DTCREMARKING, remarking_f(p.dtcRemarking));
        lineEnd_f(handle);
    }
}

// The priority, user-priority remarking and RED curve of a traffic class
// or flow group, each only where it is set.
void priorityItems_f(uint32_t handle, uint32_t priority, uint32_t remarkPriority, uint32_t redKey)
{
    if (priority == QOS_NONE)
        word(handle, PRIORITY, "none");
    else if (priority != QOS_NOT_SET)
        number(handle, PRIORITY, priority);
    if (remarkPriority != QOS_NOT_SET)
        word(handle, REMARKPRIORITY, remarkPriority == 0 ? "no" : "yes");
    if (redKey == QOS_NONE)
        word(handle, RED, "none");
    else if (redKey != QOS_NOT_SET)
        number(handle, RED, qosNumber(redKey));
}

void fairHash_f(uint32_t handle, uint32_t value)
{
    static const char *const NAMES[4] = {"LOW", "MODLOW", "MODHIGH", "HIGH"};
    word(handle, FAIRHASHLIMIT, value < 4 ? NAMES[value] : "");
}

void trafficClass_f(uint32_t handle, const qosTrafficClassT &trafficClass)
{
    const qosTrafficClassParamsT &p = trafficClass.p;
    const uint32_t n = qosNumber(p.number);
    lineStart_f(handle, "create", TRAFFICCLASS, n);
    description(handle, p.description);
    if (given(p.minBandwidth))
        rate(handle, MINBANDWIDTH, p.minBandwidth);
    if (given(p.maxBandwidth))
        rate(handle, MAXBANDWIDTH, p.maxBandwidth);
    if (p.weight != QOS_NOT_SET)
        number(handle, WEIGHT, p.weight);
    action_f(handle, p.action, QOS_ACTION_CONFIG);
    storm_f(handle, p.storm, TC_STORM);
    lineEnd_f(handle);

    if (p.stats != QOS_NOT_SET || p.priority != QOS_NOT_SET || p.remarkPriority != QOS_NOT_SET ||
        p.redId != QOS_NOT_SET) {
        lineStart_f(handle, "set", TRAFFICCLASS, n);
        if (p.stats != QOS_NOT_SET)
            word(handle, STATS, p.stats == 0 ? "ACCEPT" : "DISCARD");
        priorityItems_f(handle, p.priority, p.remarkPriority, p.redId);
        lineEnd_f(handle);
    }
    if (given(p.markValue) || p.fairHashLimit != QOS_NOT_SET || p.numHashedFlows != QOS_NOT_SET) {
        lineStart_f(handle, "set", TRAFFICCLASS, n);
        if (given(p.markValue))
            number(handle, MARKVALUE, p.markValue);
        if (p.fairHashLimit != QOS_NOT_SET)
            fairHash_f(handle, p.fairHashLimit);
        if (p.numHashedFlows == 0)
            word(handle, NUMHASHEDFLOWS, "none");
        else if (p.numHashedFlows != QOS_NOT_SET)
            number(handle, NUMHASHEDFLOWS, p.numHashedFlows);
        lineEnd_f(handle);
    }
    if (on(p.dropBwClass3) || on(p.ignoreBwClass3) || on(p.maxBurstSize) || on(p.minBurstSize)) {
        lineStart_f(handle, "set", TRAFFICCLASS, n);
        if (on(p.dropBwClass3))
            word(handle, DROPBWCLASS3, "YES");
        if (on(p.ignoreBwClass3))
            word(handle, IGNOREBWCLASS3, "YES");
        if (on(p.maxBurstSize))
            bytes(handle, MAXBURSTSIZE, p.maxBurstSize);
        if (on(p.minBurstSize))
            bytes(handle, MINBURSTSIZE, p.minBurstSize);
        lineEnd_f(handle);
    }
    if (given(p.premarking) || given(p.remarking)) {
        lineStart_f(handle, "set", TRAFFICCLASS, n);
        if (given(p.premarking))
            word(handle, PREMARKING, premarking_f(p.premarking));
        if (given(p.remarking))
            word(handle, REMARKING, remarking_f(p.remarking));
        lineEnd_f(handle);
    }
}

void flowGroup_f(uint32_t handle, const qosFlowGroupT &flowGroup)
{
    const qosFlowGroupParamsT &p = flowGroup.p;
    lineStart_f(handle, "create", FLOWGROUP, qosNumber(p.number));
    description(handle, p.description);
    priorityItems_f(handle, p.priority, p.remarkPriority, p.redId);
    if (given(p.markValue))
        number(handle, MARKVALUE, p.markValue);
    if (given(p.premarking))
        word(handle, PREMARKING, premarking_f(p.premarking));
    action_f(handle, p.action, QOS_ACTION_CONFIG);
    lineEnd_f(handle);
}

// Items of a record's list, oldest first.
template <typename F>
void listInOrder_f(utlListT list, F each)
{
    if (list == nullptr)
        return;
    for (uintptr_t item = utlListGetFirst(list); item != 0; item = utlListGetNext(list))
        each(static_cast<uint32_t>(item));
}

void policyMembers_f(uint32_t handle, const qosPolicyT &policy)
{
    const uint32_t n = qosNumber(policy.p.number);
    listInOrder_f(policy.trafficClasses, [&](uint32_t key) {
        utlPrint(handle, "add qos %k=%u %k=%u\r\n", POLICY, n, TRAFFICCLASS, qosNumber(key));
    });
    listInOrder_f(policy.ports, [&](uint32_t key) {
        const absPortNumT port = qosNumber(key);
        uint32_t group = 0;
        if (qosPortGroupOfPort(port, &group) == 0)
            return;  // its group's line gives it the policy
        utlPrint(handle, "set qos %k=%P %k=%u\r\n", PORT, switchPortGetDisplayNum(port), POLICY, n);
    });
}

void portSettings_f(uint32_t handle)
{
    absPortNumT cursor = 0x0FFFFFFF;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (port >= QOS_PORT_TABLE_SIZE)
            continue;
        const qosPortQueueT &s = qosHwSettings_g.portQueue[port];
        const bool queue = s.defaultQueue != 2;
        const bool force = s.forceDefaultQueue != 0;
        const bool red = s.redId != QOS_NONE;
        if (!queue && !force && !red)
            continue;
        utlPrint(handle, "set qos %k=%P", PORT, switchPortGetDisplayNum(port));
        if (queue)
            number(handle, DEFAULTQUEUE, s.defaultQueue);
        if (force)
            word(handle, FORCEDEFQUEUE, "Yes");
        if (red)
            number(handle, RED, s.redId);
        lineEnd_f(handle);
    }
}

}  // namespace

void qosPrintConfig(uint16_t handle, uint8_t)
{
    const uint32_t out = handle;
    printConfigHeaderModule(out, QOS_MODULE_ID);
    redCurves_f(out);
    for (const qosPolicyT *p = qosPolicyGetFirst(); p != nullptr; p = qosPolicyGetNext(p))
        policy_f(out, *p);
    for (const qosTrafficClassT *t = qosTrafficClassGetFirst(); t != nullptr; t = qosTrafficClassGetNext(t))
        trafficClass_f(out, *t);
    for (const qosFlowGroupT *f = qosFlowGroupGetFirst(); f != nullptr; f = qosFlowGroupGetNext(f))
        flowGroup_f(out, *f);
    for (const qosPolicyT *p = qosPolicyGetFirst(); p != nullptr; p = qosPolicyGetNext(p))
        policyMembers_f(out, *p);
    portSettings_f(out);
    for (const qosTrafficClassT *t = qosTrafficClassGetFirst(); t != nullptr; t = qosTrafficClassGetNext(t)) {
        const uint32_t n = qosNumber(t->p.number);
        listInOrder_f(t->flowGroups, [&](uint32_t key) {
            utlPrint(out, "add qos %k=%u %k=%u\r\n", TRAFFICCLASS, n, FLOWGROUP, qosNumber(key));
        });
    }
    for (const qosFlowGroupT *f = qosFlowGroupGetFirst(); f != nullptr; f = qosFlowGroupGetNext(f)) {
        const uint32_t n = qosNumber(f->p.number);
        listInOrder_f(f->classifiers, [&](uint32_t rule) {
            // Rules from 10000 up are the system's own, never the operator's.
            if (rule >= 1 && rule <= 9999)
                utlPrint(out, "add qos %k=%u %k=%u\r\n", FLOWGROUP, n, CLASSIFIER, rule);
        });
    }
    hwTablesPrint(out);
    qosPortGroupPrintConfig(out);
    qosFabricPrintConfig(out);
}
