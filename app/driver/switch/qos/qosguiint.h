// The QoS GUI page's shared parts: the field numbers, the walks that take
// the keys of their rows before the first object and the field helpers.
//
// A builder yields to other threads after each object, and a command may
// destroy an object or change a member list meanwhile. So no builder holds
// a record across a yield: it takes the keys of the rows first and finds
// every record again by key before it reads it, passing over one that is
// gone.
#pragma once

#include <cstdint>
#include <vector>

#include "qos.h"


// Field numbers.
inline constexpr uint32_t QOS_GUI_INDEX = 101;
inline constexpr uint32_t QOS_GUI_POLICY = 102;
inline constexpr uint32_t QOS_GUI_POLICY_DESCRIPTION = 103;
inline constexpr uint32_t QOS_GUI_POLICY_CLASSES = 104;
inline constexpr uint32_t QOS_GUI_POLICY_PORTS = 105;
inline constexpr uint32_t QOS_GUI_DTC_PERCENT = 106;
inline constexpr uint32_t QOS_GUI_DTC_WEIGHT = 107;
inline constexpr uint32_t QOS_GUI_POLICY_CLASS = 110;
inline constexpr uint32_t QOS_GUI_CLASS = 111;
inline constexpr uint32_t QOS_GUI_CLASS_DESCRIPTION = 112;
inline constexpr uint32_t QOS_GUI_CLASS_POLICY = 113;
inline constexpr uint32_t QOS_GUI_FLOW_GROUPS = 114;  // also one flow group's number
inline constexpr uint32_t QOS_GUI_PRIORITY = 115;
inline constexpr uint32_t QOS_GUI_MARK_VALUE = 116;
inline constexpr uint32_t QOS_GUI_MAX_BANDWIDTH = 117;
inline constexpr uint32_t QOS_GUI_MAX_BANDWIDTH_UNIT = 118;
inline constexpr uint32_t QOS_GUI_MAX_BANDWIDTH_TEXT = 119;
inline constexpr uint32_t QOS_GUI_FLOW_GROUP = 133;
inline constexpr uint32_t QOS_GUI_FLOW_GROUP_DESCRIPTION = 134;
inline constexpr uint32_t QOS_GUI_FLOW_GROUP_CLASS = 135;
inline constexpr uint32_t QOS_GUI_CLASSIFIERS = 136;  // also one classifier's number
inline constexpr uint32_t QOS_GUI_POLICY_PORT = 137;
inline constexpr uint32_t QOS_GUI_PORT_RELATIONS = 138;
inline constexpr uint32_t QOS_GUI_PRIORITY_QUEUEING = 139;
inline constexpr uint32_t QOS_GUI_PRIORITY_QUEUEING_TEXT = 140;

// The object types.
inline constexpr uint8_t QOS_GUI_POLICIES = 1;
inline constexpr uint8_t QOS_GUI_POLICY_DTC = 2;
inline constexpr uint8_t QOS_GUI_POLICY_CLASSES_ROWS = 4;
inline constexpr uint8_t QOS_GUI_CLASSES = 5;
inline constexpr uint8_t QOS_GUI_CLASS_FLOW_GROUPS = 8;
inline constexpr uint8_t QOS_GUI_FLOW_GROUPS_ROWS = 9;
inline constexpr uint8_t QOS_GUI_FLOW_GROUP_CLASSIFIERS = 11;
inline constexpr uint8_t QOS_GUI_POLICY_PORTS_ROWS = 12;
inline constexpr uint8_t QOS_GUI_PRIORITY_QUEUEING_ROW = 13;

// Finishes the object and gives other threads their turn.
void qosGuiObjectEnd();

// The keys of every policy, traffic class and flow group, newest first.
std::vector<uint32_t> qosGuiPolicyKeys();
std::vector<uint32_t> qosGuiTrafficClassKeys();
std::vector<uint32_t> qosGuiFlowGroupKeys();
// The items of a record's list (keys or plain numbers), newest first.
std::vector<uint32_t> qosGuiListItems(utlListT list);

// A text field formatted by the print engine (at most 63 characters).
void qosGuiTextField(uint32_t field, const char *format, ...);
// An object's description, at most its record's size.
void qosGuiDescriptionField(uint32_t field, const char *description);
// A parameter word as a text: "None" for none (-1) and for never given
// (-3), else the number.
void qosGuiNumberOrNone(uint32_t field, uint32_t value);
// An object key (bit 31 cleared) as a text: "None" for QOS_NOT_SET.
void qosGuiKeyOrNone(uint32_t field, uint32_t key);

// Calls `row` with each item of a parent's member list, newest first, and
// yields after each row. `listOf(parentKey)` answers the parent's list, or
// null when the parent is gone; before each row the parent is found again
// by key, the walk ends when it is gone and an item it no longer holds is
// passed over. The number of rows built.
template <typename listOfT, typename rowT>
uint32_t qosGuiMembersWalk(uint32_t parentKey, listOfT listOf, rowT row)
{
    uint32_t rows = 0;
    const utlListT first = listOf(parentKey);
    if (first == nullptr)
        return rows;
    for (const uint32_t item : qosGuiListItems(first)) {
        const utlListT list = listOf(parentKey);
        if (list == nullptr)
            break;
        if (qosListHas(list, item) == 0)
            continue;
        row(item);
        qosGuiObjectEnd();
        ++rows;
    }
    return rows;
}

// A page of member rows: per parent, one object per member of its list
// with the parent's index, the parent's number and the member's number.
// The index goes up by one per parent, also for a parent without members,
// unless `emptyTakesIndex` is 0.
struct qosGuiMemberPageT {
    uint8_t objectType;
    std::vector<uint32_t> (*parentKeys)();
    utlListT (*listOf)(uint32_t parentKey);  // null when the parent is gone
    uint32_t parentField;
    uint32_t memberField;
    uint32_t emptyTakesIndex;
};
void qosGuiMemberRowsBuild(const qosGuiMemberPageT &page);
