// The PKI module (module PKI, 95): the frame around the PKI units (the
// certificate database and its validation, retrieval and enrollment units,
// the CRL database, the LDAP repositories and the PKI operations over HTTP
// and LDAP). It owns the global parameters and the debug flags every unit
// reads, starts the units in a fixed order, serves the PKI work word from
// the main loop, writes the PKI part of the configuration script and offers
// the global displays.
//
// Everything here runs on the main-loop thread, or on the command
// processor's thread while the main loop waits for it.
#pragma once

#include <cstdint>

#include "pkim.h"
#include "utlcmd.h"
#include "utldate.h"

inline constexpr uint32_t PKI_MODULE_ID = 95;

// ------------------------------------------------------ global parameters

inline constexpr uint32_t PKI_SUBJECT_ALT_NAME_MAX = 64;  // characters

struct pkiGlobalParamsT {
    uint32_t crlUpdatePeriod;  // hours between CRL updates
    uint32_t cmpRetryMax;      // resends of a CMP message before its request times out
    uint32_t cmpRetryPeriod;   // seconds of the CMP retry timer
    char subjectAltName[PKI_SUBJECT_ALT_NAME_MAX + 1];  // put into enrollment requests; empty: none
    uint32_t certStoreLimit;   // most certificates in the certificate database
    uint32_t debugMask;        // enabled PKI_DEBUG_* types
    uint32_t debugDevice;      // output handle every PKI trace goes to
};

inline constexpr uint32_t PKI_CRL_UPDATE_PERIOD_DEFAULT = 24;
inline constexpr uint32_t PKI_CRL_UPDATE_PERIOD_MIN = 1;
inline constexpr uint32_t PKI_CRL_UPDATE_PERIOD_MAX = 168;
inline constexpr uint32_t PKI_CMP_RETRY_MAX_DEFAULT = 1;
inline constexpr uint32_t PKI_CMP_RETRY_MAX_MIN = 0;
inline constexpr uint32_t PKI_CMP_RETRY_MAX_MAX = 10;
inline constexpr uint32_t PKI_CMP_RETRY_PERIOD_DEFAULT = 30;
inline constexpr uint32_t PKI_CMP_RETRY_PERIOD_MIN = 10;
inline constexpr uint32_t PKI_CMP_RETRY_PERIOD_MAX = 600;
inline constexpr uint32_t PKI_CERT_STORE_LIMIT_DEFAULT = 24;
inline constexpr uint32_t PKI_CERT_STORE_LIMIT_MIN = 12;
inline constexpr uint32_t PKI_CERT_STORE_LIMIT_MAX = 256;
// Debug output goes here until a session enables debugging.
inline constexpr uint32_t PKI_DEBUG_DEVICE_DEFAULT = 16;

// The one record; read directly by the units, changed only by pkiInit,
// SET PKI and PURGE PKI.
extern pkiGlobalParamsT pkiGlobalParams_g;

// ------------------------------------------------------------ work word

// The PKI work word is pkimWork_g (the main loop's row for it calls
// pkimService, which runs pkiService). Producers set their bit; only the
// module's service clears bits.
inline constexpr uint32_t PKI_WORK_CRTVU = 0x1;  // an event waits for the validation unit
inline constexpr uint32_t PKI_WORK_CRTVG = 0x2;  // an event waits for get-next-candidate
inline void pkiWorkSet(uint32_t bits) { pkimWork_g = pkimWork_g | bits; }

// 1 from the end of pkiInit until the validation unit's request database
// holds a single request (the validation unit clears it): while set,
// validation events are taken request by request, oldest first.
extern uint32_t pkiStartupFlag_g;

// ---------------------------------------------------------------- debug

inline constexpr uint32_t PKI_DEBUG_OPPKT = 0x1;
inline constexpr uint32_t PKI_DEBUG_MPPKT = 0x2;
inline constexpr uint32_t PKI_DEBUG_CMDTRACE = 0x4;
inline constexpr uint32_t PKI_DEBUG_MPSTATE = 0x8;
inline constexpr uint32_t PKI_DEBUG_MPTRACE = 0x10;
inline constexpr uint32_t PKI_DEBUG_CRTVUTRACE = 0x20;
inline constexpr uint32_t PKI_DEBUG_CRTVUSTATE = 0x40;
inline constexpr uint32_t PKI_DEBUG_CRTVGTRACE = 0x80;
inline constexpr uint32_t PKI_DEBUG_CRTVGSTATE = 0x100;
inline constexpr uint32_t PKI_DEBUG_CERTTRACE = 0x200;
inline constexpr uint32_t PKI_DEBUG_CRTRUTRACE = 0x400;
inline constexpr uint32_t PKI_DEBUG_OPLDAPTRACE = 0x800;
inline constexpr uint32_t PKI_DEBUG_OPHTTPTRACE = 0x1000;
inline constexpr uint32_t PKI_DEBUG_CRTDBTRACE = 0x2000;
inline constexpr uint32_t PKI_DEBUG_CRLTRACE = 0x4000;
inline constexpr uint32_t PKI_DEBUG_CRLSTATE = 0x8000;
inline constexpr uint32_t PKI_DEBUG_CRLRUTRACE = 0x10000;
// Group keywords of the DEBUG parameter.
inline constexpr uint32_t PKI_DEBUG_ALL = 0x1FFFF;
inline constexpr uint32_t PKI_DEBUG_TRACE = 0x17EB4;
inline constexpr uint32_t PKI_DEBUG_STATE = 0x8148;
inline constexpr uint32_t PKI_DEBUG_PACKET = 0x3;

// The keywords of ENABLE/DISABLE PKI DEBUG in the order they are searched,
// each with its mandatory abbreviation as the count byte and its bits as
// the value; ends with a null name.
extern const utlKeywordT pkiDebugKeywords_g[];

// TRUE when the debug type is enabled.
inline bool pkiDebugOn(uint32_t type) { return (pkiGlobalParams_g.debugMask & type) != 0; }

// The units whose trace lines carry their short name.
enum class pkiUnitT : uint8_t { CERT, CRTDB, CRLI, CRLRU, CRTRU, CRTVG, CRTVU, MCMP, MMAN, MMSG, M };
// The kind of a trace line.
enum class pkiTraceKindT : uint8_t { ERROR, INFO, EVENT, STATE };

// When `type` is enabled, prints to the debug device a line break, "PKI ",
// the unit's short name, the kind and ":" in the unit's columns ("PKI
// CRTVU ERROR:", "PKI CERT   INFO:", "PKI MCMP   INFO:"), then the formatted
// text, which brings its own leading blank. Returns the characters printed.
uint32_t pkiTrace(uint32_t type, pkiUnitT unit, pkiTraceKindT kind, const char *format, ...);
// When `type` is enabled, prints the formatted text as it is to the debug
// device (for the command traces and other lines without a unit prefix).
uint32_t pkiTracePrint(uint32_t type, const char *format, ...);

// ------------------------------------------------------------------ time

// The current date and time in UTC (the local clock less the UTC offset),
// hundredths kept: what validity periods and CRL times are compared with.
void pkiNowUtc(utlDateTimeT *now);

// ---------------------------------------------------------- operations

// Module initialiser (module table): defaults, every unit started in
// order, the start-up flag set, the shell's debug registration.
void pkiInit();
// Main-loop service while the work word is non-zero: at most one
// validation event, then at most one get-next-candidate event.
void pkiService();
// Configuration writer (module table): the header, the parameters that
// differ from their defaults, then the repositories', certificates' and
// CRLs' own lines.
void pkiConfigWrite(uint16_t handle, uint8_t pass);
// The module's part of SHOW DEBUG (registered with the shell); returns 0.
uint32_t pkiDebugShow(uint32_t handle);

// The command actions of the module's global settings; each returns 1.
// With CMDTRACE on each first traces its name and arguments.
uint32_t pkiCmdActionShowGlobalParameters(uint32_t handle);
// A parameter whose given flag is false is left unchanged; the text "none"
// (any case) empties the subjectAltName. Ranges are the command table's.
uint32_t pkiCmdActionSetGlobalParameters(uint32_t handle, bool subjectAltNameGiven, const char *subjectAltName,
                                         bool crlUpdatePeriodGiven, uint32_t crlUpdatePeriod,
                                         bool cmpRetryPeriodGiven, uint32_t cmpRetryPeriod, bool cmpRetryMaxGiven,
                                         uint32_t cmpRetryMax, bool certStoreLimitGiven, uint32_t certStoreLimit);
// Every parameter back to its default, every certificate, LDAP repository
// and CRL deleted (enrollment and key-update requests stay).
uint32_t pkiCmdActionPurge(uint32_t handle);
// ORs the mask into the debug mask and makes `handle` the debug device.
uint32_t pkiCmdActionEnableDebug(uint32_t handle, uint32_t mask);
// Clears the mask's bits; the debug device stays.
uint32_t pkiCmdActionDisableDebug(uint32_t handle, uint32_t mask);
// The certificate, CRL and management units' counters.
uint32_t pkiCmdActionShowCounters(uint32_t handle);
