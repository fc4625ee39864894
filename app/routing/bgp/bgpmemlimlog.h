// The log lines of the memory limit and the back-off: BGP's module id,
// reference "BGP", type 55, severity 5; subtype 4 for the limit, 7 for the
// back-off.
#pragma once

#include <cstdint>

inline constexpr uint32_t BGP_MEM_LOG_TYPE = 55;
inline constexpr uint32_t BGP_MEM_LOG_SEVERITY = 5;
inline constexpr uint32_t BGP_MEM_LOG_SUBTYPE_LIMIT = 4;
inline constexpr uint32_t BGP_MEM_LOG_SUBTYPE_BACKOFF = 7;
inline constexpr char BGP_MEM_LOG_REFERENCE[] = "BGP";

inline constexpr char BGP_MEM_LOG_LIMIT_REACHED[] =
    "BGP MEMLIMIT reached %u%%. Peers disabled. BGP %u%% (%u), IP %u%% (%u)";
inline constexpr char BGP_MEM_LOG_BACKING_OFF[] = "BACKOFF limit reached %u%%. Backing off for %u seconds. Consec %u";
inline constexpr char BGP_MEM_LOG_NO_WATCH[] = "%s failed to register %s threshold observer %u%%";
inline constexpr char BGP_MEM_LOG_SWITCH_REFUSED[] = "BACKOFF failed to set %s notification threshold to %s";
inline constexpr char BGP_MEM_LOG_THRESHOLD_REFUSED[] = "BACKOFF failed to set %s trigger threshold to %u%%";
inline constexpr char BGP_MEM_LOG_PEERS_DISABLED[] = "%s BACKOFF limit reached %u. Disabling Peers";
inline constexpr char BGP_MEM_LOG_CROSSED[] = "%s BACKOFF threshold reached.  Initiating %s threshold %u%%";
