// The QoS displays' shared helpers and displays, and the configuration
// writer that writes the QoS state back as command lines.
#pragma once

#include <cstdint>

#include "qos.h"
#include "utlfmt.h"

// ---------------------------------------------------------------------------
// Formatting helpers (qosshowfmt.cpp). The list formatters and the rate
// formatter write into shared buffers that each call overwrites.

// The shared list buffer: room for a port list of every port.
inline constexpr uint32_t QOS_LIST_TEXT_SIZE = 1024;
extern char qosListText_g[QOS_LIST_TEXT_SIZE];
// Port keys of a list as a compressed port list ("1-3,5"), in display
// number order; trunk members are left out. "None" when nothing is printed.
// The buffer holds at least QOS_LIST_TEXT_SIZE characters; returns it.
char *qosPortListFormat(utlListT list, char *buffer, uint32_t ignored);
// Object keys (or plain numbers) of a list as a compressed number list,
// walked from the newest (the order the members are tried in).
char *qosNumberListFormat(utlListT list, char *buffer);
// The items between low and high, in ascending order, each printed plus
// offset.
char *qosNumberRangeListFormat(utlListT list, char *buffer, uint32_t low, uint32_t high, uint32_t offset);
// A list text in a 20-character column, cut after its last comma within
// 16 characters and marked "..." when longer.
void qosListColumnPrint(uint32_t handle, const char *text);
// A list text on lines of at most 52 characters, continued at column 28.
void qosWrappedListPrint(uint32_t handle, const char *text);
// The text, on a new line indented by indent spaces when it would reach
// column 80; column follows what was printed. -98 for a null text, else 0.
int32_t qosWrappedTextPrint(const char *text, uint32_t indent, uint32_t handle, uint32_t *column);
// The rate with three decimals and kbps, Mbps or Gbps ("1.500Mbps").
const char *qosRateFormat(uint32_t kbps);
// An action: kind 1 show form, 2 configuration form (ACTION=), 3 the
// configuration form of a default traffic class (DTCACTION=); others print
// nothing.
inline constexpr uint32_t QOS_ACTION_SHOW = 1;
inline constexpr uint32_t QOS_ACTION_CONFIG = 2;
inline constexpr uint32_t QOS_ACTION_CONFIG_DTC = 3;
void qosActionPrint(const qosActionT *action, uint32_t indent, uint32_t kind, uint32_t handle);
// The storm protection block of a display.
void qosStormShow(const qosStormT *storm, uint32_t indent, uint32_t ignored, uint32_t handle);
// A rate (kbit/s), a byte count in kilobytes and a byte count as the
// configuration lines and displays write them: 1000kbps, 25kB, 1500B.
utlPrintValueT qosRateValue(uint32_t kbps);
utlPrintValueT qosKilobyteValue(uint32_t bytes);
utlPrintValueT qosByteValue(uint32_t bytes);

// ---------------------------------------------------------------------------
// Displays of the global settings (qosshowhw.cpp), the ports and the port
// groups (qosshowport.cpp); each prints to the handle and returns 1 unless
// said otherwise.
int32_t qosSchedulerShow(uint32_t handle);
int32_t qosPriorityQueueingShow(uint32_t handle);
int32_t qosVlanRemapShow(uint32_t handle);
int32_t qosPrioToQueueShow(uint32_t handle);
int32_t qosQueueToPrioShow(uint32_t handle);
int32_t qosEgressSchemeShow(uint32_t handle);
int32_t qosUserPrioritySchemeShow(uint32_t handle);
// The DSCPs of the 64-slot list that are not -3; table 0 marking, 1
// remarking, -1 both.
int32_t qosDscpMarkingShow(uint32_t handle, const uint32_t *dscpList, uint32_t table);
// The queues of the 8-slot list that are not -3.
int32_t qosQueueRemarkShow(uint32_t handle, const uint32_t *queueList);
int32_t qosFabricShow(uint32_t handle);
// 0 when the port's link names a policy that is gone.
int32_t qosPortConfigShow(uint32_t handle, absPortNumT port, const uint32_t *queueList);
// 0; the detail answers -97 for no such group.
int32_t qosPortGroupListShow(uint32_t handle);
int32_t qosPortGroupShow(uint32_t handle, uint32_t number);
int32_t qosPortGroupShowAll(uint32_t handle);

// ---------------------------------------------------------------------------
// Displays of the QoS objects (qosshowobj*.cpp), newest first. A detail view
// answers 0 when the object does not exist (nothing printed), else 1; a list
// view of an empty list prints "There are no %s to display" and answers 1.
// queueList: 8 slots, -3 = leave the queue out.
int32_t qosRedListShow(uint32_t handle);
int32_t qosRedShow(uint32_t handle, const uint32_t *queueList, uint32_t number);
int32_t qosRedShowAll(uint32_t handle, const uint32_t *queueList);
int32_t qosFlowGroupListShow(uint32_t handle);
int32_t qosFlowGroupShow(uint32_t handle, uint32_t number);
int32_t qosFlowGroupShowAll(uint32_t handle);
int32_t qosTrafficClassListShow(uint32_t handle);
int32_t qosTrafficClassShow(uint32_t handle, uint32_t number);
int32_t qosTrafficClassShowAll(uint32_t handle);
int32_t qosPolicyListShow(uint32_t handle);
int32_t qosPolicyShow(uint32_t handle, uint32_t number);
int32_t qosPolicyShowAll(uint32_t handle);
// The byte counters of the port's policy (plain numbers, absolute port):
// 0, or -100 when a query failed or the port has no link record. The
// resets print nothing.
int32_t qosTrafficClassCountersShow(uint32_t handle, uint32_t number, absPortNumT port);
int32_t qosPortCountersShow(uint32_t handle, absPortNumT port);
int32_t qosPolicyCountersShow(uint32_t handle, absPortNumT port);
int32_t qosTrafficClassCountersReset(uint32_t handle, uint32_t number, absPortNumT port);
int32_t qosPortTcCountersReset(uint32_t handle, absPortNumT port);
int32_t qosPolicyCountersReset(uint32_t handle, absPortNumT port);

// ---------------------------------------------------------------------------
// The module table's configuration writer of module 99 (pass not used).
void qosPrintConfig(uint16_t handle, uint8_t pass);
void qosPortGroupPrintConfig(uint32_t handle);
void qosFabricPrintConfig(uint32_t handle);
