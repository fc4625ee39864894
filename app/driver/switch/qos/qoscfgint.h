// The QoS configuration writer's shared pieces: the command keywords in
// the form %k prints (the first byte is the shortest accepted abbreviation,
// so the lines carry the shortest forms), the "given" tests of record words
// and the item printers of its two files.
#pragma once

#include <cstdint>

#include "qos.h"

namespace qosCfg {

inline constexpr const char *ACTION = "\002ACTION";
inline constexpr const char *AVERAGING = "\004AVERAGING";
inline constexpr const char *BWCLASS = "\003BWCLASS";
inline constexpr const char *CLASSIFIER = "\005CLASSIFIER";
inline constexpr const char *DEFAULTPRIORITY = "\005DEFAULTPRIORITY";
inline constexpr const char *DEFAULTQUEUE = "\004DEFAULTQUEUE";
inline constexpr const char *DESCRIPTION = "\004DESCRIPTION";
inline constexpr const char *DROPBWCLASS3 = "\005DROPBWCLASS3";
inline constexpr const char *DSCP = "\004DSCP";
inline constexpr const char *DSCPMAP = "\005DSCPMAP";
inline constexpr const char *DTCDROPBWCLASS3 = "\005DTCDROPBWCLASS3";
inline constexpr const char *DTCIGNOREBWCLASS = "\005DTCIGNOREBWCLASS";
inline constexpr const char *DTCMAXBANDWIDTH = "\010DTCMAXBANDWIDTH";
inline constexpr const char *DTCMAXBURSTSIZE = "\010DTCMAXBURSTSIZE";
inline constexpr const char *DTCMINBANDWIDTH = "\010DTCMINBANDWIDTH";
inline constexpr const char *DTCMINBURSTSIZE = "\010DTCMINBURSTSIZE";
inline constexpr const char *DTCPERCENT = "\005DTCPERCENT";
inline constexpr const char *DTCPREMARKING = "\005DTCPREMARKING";
inline constexpr const char *DTCREMARKING = "\005DTCREMARKING";
inline constexpr const char *DTCSTORMACTION = "\011DTCSTORMACTION";
inline constexpr const char *DTCSTORMRATE = "\011DTCSTORMRATE";
inline constexpr const char *DTCSTORMSTATUS = "\011DTCSTORMSTATUS";
inline constexpr const char *DTCSTORMTIMEOUT = "\011DTCSTORMTIMEOUT";
inline constexpr const char *DTCSTORMWINDOW = "\011DTCSTORMWINDOW";
inline constexpr const char *DTCWEIGHT = "\004DTCWEIGHT";
inline constexpr const char *EGRESSQUEUE = "\003EGRESSQUEUE";
inline constexpr const char *ENABLE = "\003ENABLE";
inline constexpr const char *FAIRHASHLIMIT = "\002FAIRHASHLIMIT";
inline constexpr const char *FLOWGROUP = "\002FLOWGROUP";
inline constexpr const char *FORCEDEFQUEUE = "\004FORCEDEFQUEUE";
inline constexpr const char *HWQUEUE = "\003HWQUEUE";
inline constexpr const char *IGNOREBWCLASS3 = "\003IGNOREBWCLASS3";
inline constexpr const char *INDSCPOVERWRITE = "\004INDSCPOVERWRITE";
inline constexpr const char *LENGTH = "\001LENGTH";
inline constexpr const char *LINKDOWN = "\005LINKDOWN";
inline constexpr const char *MARKVALUE = "\002MARKVALUE";
inline constexpr const char *MAXBANDWIDTH = "\003MAXBANDWIDTH";
inline constexpr const char *MAXBURSTSIZE = "\005MAXBURSTSIZE";
inline constexpr const char *MAXLATENCY = "\004MAXLATENCY";
inline constexpr const char *MAXPACKETS = "\004MAXPACKETS";
inline constexpr const char *MINBANDWIDTH = "\003MINBANDWIDTH";
inline constexpr const char *MINBURSTSIZE = "\005MINBURSTSIZE";
inline constexpr const char *NEWBWCLASS = "\004NEWBWCLASS";
inline constexpr const char *NEWDSCP = "\004NEWDSCP";
inline constexpr const char *NEWPRIORITY = "\004NEWPRIORITY";
inline constexpr const char *NEWQUEUE = "\004NEWQUEUE";
inline constexpr const char *NUMHASHEDFLOWS = "\002NUMHASHEDFLOWS";
inline constexpr const char *POLICY = "\004POLICY";
inline constexpr const char *PORT = "\002PORT";
inline constexpr const char *PORTGROUP = "\005PORTGROUP";
inline constexpr const char *PREMARKING = "\004PREMARKING";
inline constexpr const char *PRIO2QUEUEMAP = "\004PRIO2QUEUEMAP";
inline constexpr const char *PRIORITY = "\004PRIORITY";
inline constexpr const char *QUEUE = "\003QUEUE";
inline constexpr const char *RED = "\003RED";
inline constexpr const char *REMARKINDSCP = "\003REMARKINDSCP";
inline constexpr const char *REMARKING = "\003REMARKING";
inline constexpr const char *REMARKPRIORITY = "\003REMARKPRIORITY";
inline constexpr const char *SCHEDULER = "\003SCHEDULER";
inline constexpr const char *STATS = "\004STATS";
inline constexpr const char *STORMACTION = "\006STORMACTION";
inline constexpr const char *STORMRATE = "\006STORMRATE";
inline constexpr const char *STORMSTATUS = "\006STORMSTATUS";
inline constexpr const char *STORMTIMEOUT = "\006STORMTIMEOUT";
inline constexpr const char *STORMWINDOW = "\006STORMWINDOW";
inline constexpr const char *TRAFFICCLASS = "\002TRAFFICCLASS";
inline constexpr const char *VLAN = "\004VLAN";
inline constexpr const char *WEIGHT = "\003WEIGHT";
inline constexpr const char *WRRWEIGHT = "\003WRRWEIGHT";

// A record word that holds a value: neither "not set" nor "none".
constexpr bool given(uint32_t value)
{
    return value != QOS_NOT_SET && value != QOS_NONE;
}
// A flag or burst size that is on: given and not 0.
constexpr bool on(uint32_t value)
{
    return given(value) && value != 0;
}

// Items of a line, each with its leading space.
void number(uint32_t handle, const char *keyword, uint32_t value);
void rate(uint32_t handle, const char *keyword, uint32_t kbps);
void bytes(uint32_t handle, const char *keyword, uint32_t count);
void kilobytes(uint32_t handle, const char *keyword, uint32_t count);
void word(uint32_t handle, const char *keyword, const char *text);
void description(uint32_t handle, const char *text);

// The sections of the switch-wide tables, the absent ports' stored lines
// and the egress queues (qoscfghw.cpp).
void hwTablesPrint(uint32_t handle);

}  // namespace qosCfg
