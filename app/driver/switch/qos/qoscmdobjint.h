// What the object and membership command handlers share: the message
// numbers they print, the checks of object numbers in a list, the premarking
// checks, how a model result ends a command, and the walk that makes ingress
// filtering follow a policy's traffic classes.
#pragma once

#include <cstdint>
#include <span>

#include "cmd.h"
#include "qoscmd.h"
#include "qoscmdint.h"

// Message numbers beyond the parameter code's: the module's own, then
// common ones.
inline constexpr uint32_t QOS_CMD_MSG_MUST_SPECIFY = 256;
inline constexpr uint32_t QOS_CMD_MSG_EXISTS = 259;
inline constexpr uint32_t QOS_CMD_MSG_MIN_TOO_HIGH = 264;
inline constexpr uint32_t QOS_CMD_MSG_MIN_ABOVE_MAX = 267;
inline constexpr uint32_t QOS_CMD_MSG_SOME_BOUND = 268;
inline constexpr uint32_t QOS_CMD_MSG_ALREADY_STATE = 269;
inline constexpr uint32_t QOS_CMD_MSG_TC_ASSIGNED = 272;
inline constexpr uint32_t QOS_CMD_MSG_FG_ASSIGNED = 273;
inline constexpr uint32_t QOS_CMD_MSG_DEFAULT_RED = 280;
inline constexpr uint32_t QOS_CMD_MSG_SUCCESS = 3;
inline constexpr uint32_t QOS_CMD_MSG_SYNTAX = 6;
inline constexpr uint32_t QOS_CMD_MSG_TOO_LOW = 16;
inline constexpr uint32_t QOS_CMD_MSG_TOO_HIGH = 17;
inline constexpr uint32_t QOS_CMD_MSG_CANNOT_BE = 103;

// Premarking and the DSCP remarking keyword values.
inline constexpr uint32_t QOS_PREMARK_USEMARKVALUE = 0;

// Tells whether an object number exists.
using qosCmdExistsFnT = uint32_t (*)(uint32_t number);

// The list the command line gave for an object keyword: traffic classes
// are the second list, every other object the first.
const qosCmdListT &qosCmdObjList(const qosCmdParamsT &block, uint32_t id);
// True when any of the parameters was on the line.
bool qosCmdObjAnyGiven(const qosCmdParamsT &block, std::span<const uint32_t> ids);
// For an object number that a command acts on: true when it is at most max
// and, with exists, names an existing object; else the message (common 17,
// or 258 with the keyword) and false.
bool qosCmdObjNumberKnown(const cmdContextT *context, uint32_t number, const char *keyword, uint32_t max,
                          qosCmdExistsFnT exists);
// For the numbers a CREATE makes: every one at most max and not yet there
// (common 17, message 259); false after the first bad one. Each is traced
// under the name.
bool qosCmdObjNumbersFree(const cmdContextT *context, const qosCmdListT &list, const char *keyword, const char *name,
                          uint32_t max, qosCmdExistsFnT exists);
// CREATE with PREMARKING=USEMARKVALUE needs a MARKVALUE other than NONE.
bool qosCmdObjPremarkCreateCheck(const cmdContextT *context, const qosCmdParamsT &block);
// The same for SET against the object's stored mark value and premarking;
// premarkKeyword names the premarking parameter of the NONE-while-used
// check (null: no such check).
bool qosCmdObjPremarkSetCheck(const cmdContextT *context, const qosCmdParamsT &block, uint32_t storedMark,
                              uint32_t storedPremark, const char *premarkKeyword);
// A parameter record's field from the block: the block's value when every
// field is taken (CREATE: a parameter not entered passes its default) or
// the line gave it; else not given.
uint32_t qosCmdObjField(const qosCmdParamsT &block, bool every, uint32_t id, uint32_t value);
// The same for the description: the block's, or empty (left as it is).
void qosCmdObjDescriptionCopy(char *description, const qosCmdParamsT &block, bool every);
// True for a bandwidth that limits: neither NONE nor not set.
bool qosCmdObjLimited(uint32_t bandwidth);
// True for a model result that lets the command go on; -99 ends it without
// a message, another failure with message 257.
bool qosCmdObjApplied(const cmdContextT *context, int32_t result);
// The command's end: the block's lists given back, then common message 3
// and 1 (done) or nothing and 0 (failed).
int32_t qosCmdObjDone(const cmdContextT *context, qosCmdParamsT *block);
int32_t qosCmdObjFailed(qosCmdParamsT *block);
// SET's at-least-one rule: false after message 256 with the text naming
// what may be given, when none of the parameters is on the line.
bool qosCmdObjSomethingGiven(const cmdContextT *context, const qosCmdParamsT &block, std::span<const uint32_t> ids,
                             const char *needs);
// Every listed number passes the check (which prints its own message);
// false at the first that does not.
using qosCmdObjCheckFnT = bool (*)(const cmdContextT *context, const qosCmdParamsT &block, uint32_t number);
bool qosCmdObjEachChecked(const cmdContextT *context, const qosCmdParamsT &block, const qosCmdListT &list,
                          qosCmdObjCheckFnT check);
// Creates or sets every listed object in list order with one parameter
// record (its number written each time); false when one fails (-99
// silently, else after message 257): the earlier ones stay done.
template <typename paramsT>
bool qosCmdObjApplyEach(const cmdContextT *context, const qosCmdListT &list, paramsT *params,
                        int32_t (*apply)(uint32_t ctx, const paramsT *params))
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        params->number = number;
        if (!qosCmdObjApplied(context, apply(context->handle, params)))
            return false;
    }
    return true;
}
// A DELETE of a member list: nothing removed is a Warning, some already
// absent an Info (message 269 with the member keyword).
void qosCmdObjAbsentReport(const cmdContextT *context, const char *keyword, uint32_t removed, uint32_t absent);
// Ingress filtering of every port of the policy, last attached first,
// brought in line with its traffic classes' storm actions: true when every
// port was updated (also for a policy without ports).
bool qosCmdObjIngressFilterFollow(uint32_t policy);
