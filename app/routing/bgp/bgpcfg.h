// What the files of BGP's configuration writer share: the keywords of the
// lines in their shortest accepted forms, the line builder and the steps
// of the writer.
#pragma once

#include <cstdint>

#include "bgp.h"
#include "utllayout.h"
#include "utlprint.h"

// A keyword as the command tables spell it: the count byte is the number
// of characters "%k" prints, the keyword's minimum abbreviation.
inline const uint8_t *bgpCfgKw(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
inline const uint8_t *const BGP_K_ADD = bgpCfgKw("\003ADD");
inline const uint8_t *const BGP_K_SET = bgpCfgKw("\003SET");
inline const uint8_t *const BGP_K_BGP = bgpCfgKw("\003BGP");
inline const uint8_t *const BGP_K_ENABLE = bgpCfgKw("\003ENABLE");
inline const uint8_t *const BGP_K_CONFEDERATIONID = bgpCfgKw("\003CONFEDERATIONID");
inline const uint8_t *const BGP_K_LOCALPREF = bgpCfgKw("\003LOCALPREF");
inline const uint8_t *const BGP_K_MED = bgpCfgKw("\003MED");
inline const uint8_t *const BGP_K_TABLEMAP = bgpCfgKw("\003TABLEMAP");
inline const uint8_t *const BGP_K_SELECTION_TIMER = bgpCfgKw("\004SELECTION_TIMER");
inline const uint8_t *const BGP_K_ROUTERID = bgpCfgKw("\002ROUTERID");
inline const uint8_t *const BGP_K_CLUSTER = bgpCfgKw("\004CLUSTER");
inline const uint8_t *const BGP_K_DEFAULTORIGINATE = bgpCfgKw("\003DEFAULTORIGINATE");
inline const uint8_t *const BGP_K_AUTOSUMMARY = bgpCfgKw("\006AUTOSUMMARY");
inline const uint8_t *const BGP_K_CONFEDERATIONPEER = bgpCfgKw("\006CONFEDERATIONPEER");
inline const uint8_t *const BGP_K_PEERTEMPLATE = bgpCfgKw("\005PEERTEMPLATE");
inline const uint8_t *const BGP_K_PEER = bgpCfgKw("\002PEER");
inline const uint8_t *const BGP_K_REMOTEAS = bgpCfgKw("\003REMOTEAS");
inline const uint8_t *const BGP_K_AUTHENTICATION = bgpCfgKw("\002AUTHENTICATION");
inline const uint8_t *const BGP_K_PASSWORD = bgpCfgKw("\004PASSWORD");
inline const uint8_t *const BGP_K_DESCRIPTION = bgpCfgKw("\004DESCRIPTION");
inline const uint8_t *const BGP_K_CAPABILITYMATCHING = bgpCfgKw("\004CAPABILITYMATCHING");
inline const uint8_t *const BGP_K_LOOSE = bgpCfgKw("\005LOOSE");
inline const uint8_t *const BGP_K_EHOPS = bgpCfgKw("\003EHOPS");
inline const uint8_t *const BGP_K_FASTFALLOVER = bgpCfgKw("\005FASTFALLOVER");
inline const uint8_t *const BGP_K_POLICYTEMPLATE = bgpCfgKw("\007POLICYTEMPLATE");
inline const uint8_t *const BGP_K_CONNECTRETRY = bgpCfgKw("\003CONNECTRETRY");
inline const uint8_t *const BGP_K_HOLDTIME = bgpCfgKw("\003HOLDTIME");
inline const uint8_t *const BGP_K_INFILTER = bgpCfgKw("\003INFILTER");
inline const uint8_t *const BGP_K_INPATHFILTER = bgpCfgKw("\003INPATHFILTER");
inline const uint8_t *const BGP_K_INROUTEMAP = bgpCfgKw("\003INROUTEMAP");
inline const uint8_t *const BGP_K_KEEPALIVE = bgpCfgKw("\003KEEPALIVE");
inline const uint8_t *const BGP_K_MAXPREFIX = bgpCfgKw("\011MAXPREFIX");
inline const uint8_t *const BGP_K_MAXPREFIXACTION = bgpCfgKw("\012MAXPREFIXACTION");
inline const uint8_t *const BGP_K_MINASORIGINATED = bgpCfgKw("\004MINASORIGINATED");
inline const uint8_t *const BGP_K_MINROUTEADVERT = bgpCfgKw("\004MINROUTEADVERT");
inline const uint8_t *const BGP_K_NEXTHOPSELF = bgpCfgKw("\003NEXTHOPSELF");
inline const uint8_t *const BGP_K_OUTFILTER = bgpCfgKw("\004OUTFILTER");
inline const uint8_t *const BGP_K_OUTPATHFILTER = bgpCfgKw("\004OUTPATHFILTER");
inline const uint8_t *const BGP_K_OUTROUTEMAP = bgpCfgKw("\004OUTROUTEMAP");
inline const uint8_t *const BGP_K_SENDCOMMUNITY = bgpCfgKw("\003SENDCOMMUNITY");
inline const uint8_t *const BGP_K_LOCAL = bgpCfgKw("\003LOCAL");
inline const uint8_t *const BGP_K_CLIENT = bgpCfgKw("\004CLIENT");
inline const uint8_t *const BGP_K_PRIVATEASFILTER = bgpCfgKw("\004PRIVATEASFILTER");
inline const uint8_t *const BGP_K_CREATE = bgpCfgKw("\003CREATE");
inline const uint8_t *const BGP_K_DAMPING = bgpCfgKw("\003DAMPING");
inline const uint8_t *const BGP_K_PARAMETERSET = bgpCfgKw("\003PARAMETERSET");
inline const uint8_t *const BGP_K_SUPPRESSION = bgpCfgKw("\003SUPPRESSION");
inline const uint8_t *const BGP_K_REUSE = bgpCfgKw("\003REUSE");
inline const uint8_t *const BGP_K_MAXHOLD = bgpCfgKw("\003MAXHOLD");
inline const uint8_t *const BGP_K_HALFLIFE = bgpCfgKw("\003HALFLIFE");

// The longest line the writer builds; a line whose next item would pass it
// is written and a new one begun with the same start.
inline constexpr uint32_t BGP_CFG_LINE_MAX = PRINT_CONFIG_LINE_MAX;

// A line being built: its start ("set bgp pe=... ") and the items added.
struct bgpCfgLineT {
    utlPrintHandleT out;
    uint32_t startLength;
    uint32_t length;
    char text[BGP_CFG_LINE_MAX + 1];
};

// Begins a line with the formatted start (at most half a line; a longer
// one is cut there).
void bgpCfgLineStart(bgpCfgLineT *line, utlPrintHandleT out, const char *format, ...);
// Adds the formatted item as it stands. When it would take the line past
// BGP_CFG_LINE_MAX, the line so far is written first and the item begins a
// new one with the same start; an item too long even for that is written
// whole on its own line.
void bgpCfgLineAdd(bgpCfgLineT *line, const char *format, ...);
// Writes the line with its "\r\n" when it holds an item; nothing otherwise.
void bgpCfgLineEnd(bgpCfgLineT *line);

// The writer's steps: the global line and the switches, the confederation
// peers, one template (nothing for a number without one) and one peer.
void bgpConfigWriteGlobals(utlPrintHandleT out);
void bgpConfigWriteConfedPeers(utlPrintHandleT out);
void bgpConfigWriteTemplate(utlPrintHandleT out, uint32_t n);
void bgpConfigWritePeer(utlPrintHandleT out, const bgpPeerT *peer);
// The damping parameter sets and the damping switches.
void bgpConfigWriteDamping(utlPrintHandleT out);
