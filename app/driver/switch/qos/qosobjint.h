// Inside the QoS object model: the object lists, the record stores and the
// small list steps the model's files share.
#pragma once

#include <cstdint>

#include "qos.h"
#include "utlfree.h"

// One list per object kind, holding record pointers, oldest first; null
// until qosListsCreate ran.
extern utlListT qosPolicyList_f;
extern utlListT qosTrafficClassList_f;
extern utlListT qosFlowGroupList_f;
extern utlListT qosRedCurveList_f;
extern utlListT qosPortGroupList_f;
extern utlListT qosPortLinkList_f;

// The record stores, one per kind.
extern utlFreeListT qosPolicyRecords_f;
extern utlFreeListT qosTrafficClassRecords_f;
extern utlFreeListT qosFlowGroupRecords_f;
extern utlFreeListT qosRedCurveRecords_f;
extern utlFreeListT qosPortGroupRecords_f;
extern utlFreeListT qosPortLinkRecords_f;

// Gives a RED curve record back with its four lists, without a word to
// the driver.
void qosRedCurveRecordFree(qosRedCurveT *curve);

// A new empty list of 32-bit items (keys or numbers), new items at the tail.
utlListT qosItemListCreate();
// Takes the record off its list (by pointer): 1, or 0 when it was not there.
uint32_t qosRecordUnlist(utlListT list, const void *record);
// The newest item of a list, 0 when it is empty or there is no list.
uint32_t qosListLast(utlListT list);
// Takes one item off a list: 1, or 0 when it was not there.
uint32_t qosListRemove(utlListT list, uint32_t item);

// True for a link or parameter word that names nothing (-3 or -1).
constexpr bool qosUnset(uint32_t word)
{
    return word == QOS_NOT_SET || word == QOS_NONE;
}
