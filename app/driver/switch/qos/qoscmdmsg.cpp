// Module 99's own message texts (numbers from 256).
#include <iterator>

#include "qoscmd.h"
#include "utlmsg.h"

namespace {

const char *const texts_f[] = {
    /* 256 */ "Must specify %s",
    /* 257 */ "QOS Operation Failed",
    /* 258 */ "%s %u not found",
    /* 259 */ "%s %u already exists",
    /* 260 */ nullptr,
    /* 261 */ nullptr,
    /* 262 */ nullptr,
    /* 263 */ "Invalid value on Parameter %s",
    /* 264 */ "Parameter %s, value too high; maximum is %ukb/s",
    /* 265 */ nullptr,
    /* 266 */ nullptr,
    /* 267 */ "Minbandwidth is greater than Maxbandwidth%s",
    /* 268 */ "Some or all specified classifiers already bound to flow group",
    /* 269 */ "Some or all of the specified %s items were already in the requested state",
    /* 270 */ nullptr,
    /* 271 */ nullptr,
    /* 272 */ "Traffic class %u is already assigned to policy %u",
    /* 273 */ "Flow group %u is already assigned to traffic class %u",
    /* 274 */ "Policy %u has been removed from %s %P",
    /* 275 */ "Policy %u has been assigned to port(s) %s",
    /* 276 */ "Policy %u has already been assigned to %s %P",
    /* 277 */ "There are no %s to display",
    /* 278 */ "Trunk members are not all in the same port group",
    /* 279 */ nullptr,
    /* 280 */ "Cannot destroy default RED curve %u",
    /* 281 */ nullptr,
    /* 282 */ "A port cannot belong to multiple port groups",
    /* 283 */ "All ports in a %s must belong to the same switch instance",
    /* 284 */ "Port %P already belongs to a trunk.  It cannot be added to a port group",
    /* 285 */ "Policy assigned to port group, cannot %s ports",
    /* 286 */ "Port %P does not belong to port group %u",
    /* 287 */ "Must remove all ports from port group %u before it can be destroyed",
    /* 288 */ "Assigning a policy to a port group with no ports will not have any effect",
    /* 289 */ "Port %P belongs to port group %u.  Cannot assign policy to single port",
    /* 290 */ "All ports in port group %u have had their counters reset",
    /* 291 */ "Failed to attach policy %u from %s %u",
    /* 292 */ "Failed to detach policy from %s %u",
    /* 293 */ "Parameter %s, value has been rounded to %u\r\n\t\tfor port %P",
    /* 294 */ "Cannot set storm protection action to DISABLEVLAN on the default traffic class",
    /* 295 */ "For DISABLEVLAN to be successfully configured on traffic class %u at least one of its flow group's "
              "classifiers must match on VID",
};

}  // namespace

void qosCmdMsgInit()
{
    utlMsgModuleTableSet(QOS_MODULE_ID, utlMsgTableT(texts_f, std::size(texts_f)));
}
