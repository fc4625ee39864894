// The NTP module (module 40, "NTP"): keeps the real-time clock in step with
// one configured NTP peer (NTP version 3 over UDP port 123) and answers the
// client requests of other hosts with its own time. It has its commands
// (ENABLE, DISABLE, ADD, DELETE, SET, RESET, PURGE and SHOW NTP), its
// configuration lines and a GUI page.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utldate.h"

inline constexpr uint32_t NTP_MODULE_ID = 40;

// Status codes of the module's operations; each command prints its message.
inline constexpr uint32_t NTP_OK = 0;
inline constexpr uint32_t NTP_ERROR_INTERNAL = 1;
inline constexpr uint32_t NTP_ERROR_PEER_NOT_FOUND = 5;
inline constexpr uint32_t NTP_ERROR_ALREADY_DISABLED = 6;
inline constexpr uint32_t NTP_ERROR_ALREADY_ENABLED = 7;
inline constexpr uint32_t NTP_ERROR_UDP_OPEN = 9;
inline constexpr uint32_t NTP_ERROR_UDP_CLOSE = 10;
inline constexpr uint32_t NTP_ERROR_NOT_ENABLED = 11;
inline constexpr uint32_t NTP_ERROR_ONE_PEER = 15;

// The module table's slots: initialiser, configuration writer, purge
// handler (also PURGE NTP's action: disabled, no peers, the defaults back;
// NTP_OK) and GUI page (request 1: the module's one object; 1, else 0).
void ntpInit();
void ntpConfigWrite(uint16_t handle, uint8_t pass);
uint32_t ntpPurge();
uint32_t ntpGuiDispatch(uint8_t request);

// ENABLE NTP (enable and start), DISABLE NTP (disable and stop), RESET NTP
// (stop and start again while enabled): a status code.
uint32_t ntpEnable();
uint32_t ntpDisable();
uint32_t ntpReset();
// The configured peer: added (only one), then the module reset; deleted by
// address (any peer with that address).
uint32_t ntpPeerAdd(uint32_t address);
uint32_t ntpPeerDelete(uint32_t address);
// The display of SHOW NTP.
void ntpShow(uint16_t handle);
// The poll tick, from the IP module's service 50 times a second.
void ntpTick();
// The receive callback of UDP port 123.
uint32_t ntpUdpReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);

// An offset in seconds as a duration record for printing: date bytes 0,
// kind 1, the magnitude's whole hours, remaining minutes and seconds; 1 when
// the offset is negative, else 0.
uint32_t ntpOffsetToTime(int32_t offset, utlDateTimeT *record);

extern const utlCmdRecordT ntpAddRecord_g;
extern const utlCmdRecordT ntpDeleteRecord_g;
extern const utlCmdRecordT ntpEnableRecord_g;
extern const utlCmdRecordT ntpDisableRecord_g;
extern const utlCmdRecordT ntpResetRecord_g;
extern const utlCmdRecordT ntpPurgeRecord_g;
extern const utlCmdRecordT ntpSetRecord_g;
extern const utlCmdRecordT ntpShowRecord_g;
