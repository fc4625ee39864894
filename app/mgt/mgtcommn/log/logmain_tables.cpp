// The type and subtype vocabulary of log records: keyword tables for
// parsing and the display names of a type and of a subtype.
#include "logint.h"

#include <cstring>

#include "utlcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t EXACT = 1;

// Each type's subtypes; a subtype keyword's count byte is the shortest
// part that no other subtype of its type shares.
const utlKeywordT subtypes0_f[] = {
    {"\001NULL", EXACT, 0, 0},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes1_f[] = {
    {"\001NORM", EXACT, 0, 1},
    {"\001WARN", EXACT, 0, 2},
    {"\001CRASH", EXACT, 0, 3},
    {"\001FAIL", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes2_f[] = {
    {"\001UP", EXACT, 0, 1},
    {"\002DOWN", EXACT, 0, 2},
    {"\001WARN", EXACT, 0, 3},
    {"\001ERROR", EXACT, 0, 4},
    {"\001RESET", EXACT, 0, 5},
    {"\004NTON", EXACT, 0, 6},
    {"\004NTOFF", EXACT, 0, 7},
    {"\001CREATE", EXACT, 0, 8},
    {"\002DESTROY", EXACT, 0, 9},
    {"\002PNORM", EXACT, 0, 6},
    {"\002PHIGH", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes4_f[] = {
    {"\001UP", EXACT, 0, 1},
    {"\002DOWN", EXACT, 0, 2},
    {"\001WARN", EXACT, 0, 3},
    {"\001ERROR", EXACT, 0, 4},
    {"\001RESET", EXACT, 0, 5},
    {"\002PNORM", EXACT, 0, 6},
    {"\002PHIGH", EXACT, 0, 7},
    {"\001ACTIVATE", EXACT, 0, 8},
    {"\002DEACTIVATE", EXACT, 0, 9},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes5_f[] = {
    {"\001UP", EXACT, 0, 1},
    {"\002DOWN", EXACT, 0, 2},
    {"\001WARN", EXACT, 0, 3},
    {"\001ERROR", EXACT, 0, 4},
    {"\001RESET", EXACT, 0, 5},
    {"\001ACTIVATE", EXACT, 0, 6},
    {"\001CREATE", EXACT, 0, 7},
    {"\002DESTROY", EXACT, 0, 8},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes6_f[] = {
    {"\001UP", EXACT, 0, 1},
    {"\001DOWN", EXACT, 0, 2},
    {"\001WARN", EXACT, 0, 3},
    {"\001ERROR", EXACT, 0, 4},
    {"\001RESET", EXACT, 0, 5},
    {"\001CONF", EXACT, 0, 6},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes7_f[] = {
    {"\004ATTCH", EXACT, 0, 1},
    {"\004ATTACH", EXACT, 0, 1},
    {"\004DETCH", EXACT, 0, 2},
    {"\004DETACH", EXACT, 0, 2},
    {"\001FAIL", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes8_f[] = {
    {"\002RESET", EXACT, 0, 0},
    {"\005EXTNO", EXACT, 0, 1},
    {"\005EXTNC", EXACT, 0, 2},
    {"\002TNORM", EXACT, 0, 3},
    {"\002THIGH", EXACT, 0, 4},
    {"\003TREND", EXACT, 0, 5},
    {"\001BUS", EXACT, 0, 8},
    {"\001ADDR", EXACT, 0, 12},
    {"\003INSTR", EXACT, 0, 16},
    {"\001PRIV", EXACT, 0, 32},
    {"\005LINEA", EXACT, 0, 40},
    {"\005LINEF", EXACT, 0, 44},
    {"\001SPUR", EXACT, 0, 96},
    {"\005TRAP0", EXACT, 0, 128},
    {"\005TRAP1", EXACT, 0, 132},
    {"\005TRAP2", EXACT, 0, 136},
    {"\005INP1O", EXACT, 0, 140},
    {"\005INP1C", EXACT, 0, 141},
    {"\005INP2O", EXACT, 0, 142},
    {"\005INP2C", EXACT, 0, 143},
    {"\005RLY1O", EXACT, 0, 144},
    {"\005RLY1C", EXACT, 0, 145},
    {"\005RLY2O", EXACT, 0, 146},
    {"\005RLY2C", EXACT, 0, 147},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes9_f[] = {
    {"\004LEV1", EXACT, 0, 1},
    {"\004LEV2", EXACT, 0, 2},
    {"\004LEV3", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes11_f[] = {
    {"\001OK", EXACT, 0, 1},
    {"\001FAIL", EXACT, 0, 2},
    {"\001RFAIL", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes12_f[] = {
    {"\001ACT", EXACT, 0, 1},
    {"\001CMD", EXACT, 0, 2},
    {"\001OUT", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes15_f[] = {
    {"\001KERN", EXACT, 0, 0},
    {"\002USER", EXACT, 0, 1},
    {"\001MAIL", EXACT, 0, 2},
    {"\001DAEMON", EXACT, 0, 3},
    {"\001AUTH", EXACT, 0, 4},
    {"\001SYSLOG", EXACT, 0, 5},
    {"\002LPR", EXACT, 0, 6},
    {"\001NEWS", EXACT, 0, 7},
    {"\002UUCP", EXACT, 0, 8},
    {"\001CRON", EXACT, 0, 15},
    {"\006LOCAL0", EXACT, 0, 16},
    {"\006LOCAL1", EXACT, 0, 17},
    {"\006LOCAL2", EXACT, 0, 18},
    {"\006LOCAL3", EXACT, 0, 19},
    {"\006LOCAL4", EXACT, 0, 20},
    {"\006LOCAL5", EXACT, 0, 21},
    {"\006LOCAL6", EXACT, 0, 22},
    {"\006LOCAL7", EXACT, 0, 23},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes16_f[] = {
    {"\001SCR", EXACT, 0, 1},
    {"\001CALL", EXACT, 0, 2},
    {"\001PORT", EXACT, 0, 3},
    {"\001ACT", EXACT, 0, 4},
    {"\002DEACT", EXACT, 0, 5},
    {"\002DIAL", EXACT, 0, 6},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes17_f[] = {
    {"\001RFAIL", EXACT, 0, 1},
    {"\001WFAIL", EXACT, 0, 2},
    {"\001CFAIL", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes19_f[] = {
    {"\003LON", EXACT, 0, 1},
    {"\003LOFF", EXACT, 0, 2},
    {"\001ADD", EXACT, 0, 3},
    {"\001DEL", EXACT, 0, 4},
    {"\003PWCHG", EXACT, 0, 5},
    {"\003PWERR", EXACT, 0, 6},
    {"\003PWSET", EXACT, 0, 7},
    {"\003LOOP", EXACT, 0, 8},
    {"\004TACQ", EXACT, 0, 9},
    {"\004TACR", EXACT, 0, 10},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes20_f[] = {
    {"\001MGR", EXACT, 0, 1},
    {"\001USER", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes21_f[] = {
    {"\001INFO", EXACT, 0, 1},
    {"\001WARN", EXACT, 0, 2},
    {"\001ERROR", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes22_f[] = {
    {"\001TOPO", EXACT, 0, 1},
    {"\004NTNUM", EXACT, 0, 2},
    {"\004NTNAM", EXACT, 0, 3},
    {"\005SWINSERT", EXACT, 0, 4},
    {"\004SWIN", EXACT, 0, 5},
    {"\003SWOUT", EXACT, 0, 6},
    {"\003SWDELETE", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes23_f[] = {
    {"\001PASS", EXACT, 0, 1},
    {"\002FAIL", EXACT, 0, 2},
    {"\001DUMP", EXACT, 0, 3},
    {"\002FRAG", EXACT, 0, 4},
    {"\002SA", EXACT, 0, 5},
    {"\002SRCRT", EXACT, 0, 6},
    {"\001RECRT", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes24_f[] = {
    {"\003BDPKT", EXACT, 0, 1},
    {"\001IVPAR", EXACT, 0, 2},
    {"\003BDATT", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes25_f[] = {
    {"\001FAIL", EXACT, 0, 1},
    {"\003INTCP", EXACT, 0, 2},
    {"\003INUDP", EXACT, 0, 3},
    {"\003OTTCP", EXACT, 0, 4},
    {"\003OTUDP", EXACT, 0, 5},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes26_f[] = {
    {"\004IPXRT", EXACT, 0, 2},
    {"\004IPXSV", EXACT, 0, 1},
    {"\001SWCMP", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes28_f[] = {
    {"\002OIF", EXACT, 0, 1},
    {"\002ONF", EXACT, 0, 2},
    {"\002OOK", EXACT, 0, 3},
    {"\002IIF", EXACT, 0, 4},
    {"\002INF", EXACT, 0, 5},
    {"\002IOK", EXACT, 0, 6},
    {"\002OVER", EXACT, 0, 7},
    {"\001POVER", EXACT, 0, 8},
    {"\001HOOK", EXACT, 0, 9},
    {"\001FEAT", EXACT, 0, 10},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes29_f[] = {
    {"\002ADD", EXACT, 0, 1},
    {"\002DEL", EXACT, 0, 2},
    {"\001ENBLD", EXACT, 0, 3},
    {"\002DSBLD", EXACT, 0, 4},
    {"\002ACPT", EXACT, 0, 5},
    {"\001RJCT", EXACT, 0, 6},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes30_f[] = {
    {"\001ERROR", EXACT, 0, 1},
    {"\001INFO", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes31_f[] = {
    {"\0019711", EXACT, 0, 1},
    {"\001STAC", EXACT, 0, 2},
    {"\001CRYP", EXACT, 0, 3},
    {"\001PAC", EXACT, 0, 4},
    {"\001MAC", EXACT, 0, 5},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes33_f[] = {
    {"\002ADD", EXACT, 0, 1},
    {"\002DEL", EXACT, 0, 2},
    {"\001SET", EXACT, 0, 3},
    {"\001ENBLD", EXACT, 0, 4},
    {"\002DSBLD", EXACT, 0, 5},
    {"\002ACPT", EXACT, 0, 6},
    {"\001RJCT", EXACT, 0, 7},
    {"\002DISC", EXACT, 0, 8},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes34_f[] = {
    {"\002CONN", EXACT, 0, 1},
    {"\002DISC", EXACT, 0, 2},
    {"\002CALL", EXACT, 0, 3},
    {"\002CLR", EXACT, 0, 4},
    {"\001FAIL", EXACT, 0, 5},
    {"\001ACT", EXACT, 0, 6},
    {"\002DOWN", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes35_f[] = {
    {"\002SUB", EXACT, 0, 1},
    {"\002START", EXACT, 0, 2},
    {"\002END", EXACT, 0, 3},
    {"\002ERROR", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes36_f[] = {
    {"\004INATCP", EXACT, 0, 1},
    {"\004INAUDP", EXACT, 0, 2},
    {"\004INAICMP", EXACT, 0, 3},
    {"\004INAOTHER", EXACT, 0, 4},
    {"\005OUTATCP", EXACT, 0, 5},
    {"\005OUTAUDP", EXACT, 0, 6},
    {"\005OUTAICMP", EXACT, 0, 7},
    {"\005OUTAOTHER", EXACT, 0, 8},
    {"\004INDTCP", EXACT, 0, 9},
    {"\004INDUDP", EXACT, 0, 10},
    {"\004INDICMP", EXACT, 0, 11},
    {"\004INDOTHER", EXACT, 0, 12},
    {"\005OUTDTCP", EXACT, 0, 13},
    {"\005OUTDUDP", EXACT, 0, 14},
    {"\005OUTDICMP", EXACT, 0, 15},
    {"\005OUTDOTHER", EXACT, 0, 16},
    {"\001ATTK", EXACT, 0, 17},
    {"\001ENBLD", EXACT, 0, 18},
    {"\002DISBLD", EXACT, 0, 19},
    {"\002DESTROY", EXACT, 0, 20},
    {"\001CONFCHNG", EXACT, 0, 21},
    {"\002SYNQCHNG", EXACT, 0, 22},
    {"\001HTTP", EXACT, 0, 23},
    {"\002NOSESSION", EXACT, 0, 24},
    {"\002NEWSESSION", EXACT, 0, 25},
    {"\002SIPALG", EXACT, 0, 26},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes37_f[] = {
    {"\001START", EXACT, 0, 1},
    {"\001UPDAT", EXACT, 0, 2},
    {"\001END", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes39_f[] = {
    {"\001CCCCC", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes40_f[] = {
    {"\001UP", EXACT, 0, 1},
    {"\001DOWN", EXACT, 0, 2},
    {"\001INFO", EXACT, 0, 3},
    {"\001ERROR", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes41_f[] = {
    {"\003START", EXACT, 0, 1},
    {"\003STOP", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes42_f[] = {
    {"\001MSG", EXACT, 0, 1},
    {"\001INERR", EXACT, 0, 2},
    {"\001OUERR", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes43_f[] = {
    {"\001XCHG", EXACT, 0, 1},
    {"\001SA", EXACT, 0, 2},
    {"\001ERROR", EXACT, 0, 3},
    {"\001MSG", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes44_f[] = {
    {"\001ETHCONF", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes45_f[] = {
    {"\004GETOK", EXACT, 0, 1},
    {"\004GETFAIL", EXACT, 0, 2},
    {"\001ERROR", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes46_f[] = {
    {"\001WITHD", EXACT, 0, 1},
    {"\002NEWM", EXACT, 0, 2},
    {"\001BADAD", EXACT, 0, 3},
    {"\002NOIP", EXACT, 0, 4},
    {"\001MASTR", EXACT, 0, 5},
    {"\003PRIOCH", EXACT, 0, 6},
    {"\003PREEMPT", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes47_f[] = {
    {"\001SNA", EXACT, 0, 1},
    {"\001NAS", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes50_f[] = {
    {"\002CERT", EXACT, 0, 1},
    {"\002CRL", EXACT, 0, 2},
    {"\001OP", EXACT, 0, 3},
    {"\001MP", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes51_f[] = {
    {"\002PS", EXACT, 0, 1},
    {"\001FAN", EXACT, 0, 2},
    {"\002TEMP", EXACT, 0, 3},
    {"\001ALARM", EXACT, 0, 4},
    {"\002THRESH", EXACT, 0, 15},
    {"\003PSB", EXACT, 0, 16},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes52_f[] = {
    {"\001CACHE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes53_f[] = {
    {"\001PASS", EXACT, 0, 1},
    {"\001FAIL", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes54_f[] = {
    {"\002PINGFAIL", EXACT, 0, 1},
    {"\001CRITICALRST", EXACT, 0, 2},
    {"\005HTTPERROR", EXACT, 0, 3},
    {"\005PEERPRESENT", EXACT, 0, 4},
    {"\005PEERNOTPRESENT", EXACT, 0, 5},
    {"\005HTTPPACKET", EXACT, 0, 6},
    {"\001LASTFAIL", EXACT, 0, 7},
    {"\001RESSTATE", EXACT, 0, 8},
    {"\001VIRTSTATE", EXACT, 0, 9},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes55_f[] = {
    {"\001STATE", EXACT, 0, 1},
    {"\002MEMORY", EXACT, 0, 2},
    {"\004NOTSENT", EXACT, 0, 3},
    {"\004NOTRECV", EXACT, 0, 4},
    {"\004MAXDROP", EXACT, 0, 5},
    {"\004MAXTERM", EXACT, 0, 6},
    {"\001BACKOFF", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes56_f[] = {
    {"\001HSFAIL", EXACT, 0, 1},
    {"\001SDBFULL", EXACT, 0, 2},
    {"\003NOENCO", EXACT, 0, 3},
    {"\003NOCERT", EXACT, 0, 5},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes57_f[] = {
    {"\001RESRC_CHANGED", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes58_f[] = {
    {"\001READFAIL", EXACT, 0, 1},
    {"\001WRITEFAIL", EXACT, 0, 2},
    {"\001INCARD", EXACT, 0, 3},
    {"\001OUTCARD", EXACT, 0, 4},
    {"\001DIRFAIL", EXACT, 0, 5},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes59_f[] = {
    {"\001TFTP", EXACT, 0, 1},
    {"\001APPLICATION", EXACT, 0, 2},
    {"\001CALL", EXACT, 0, 3},
    {"\001HOOK", EXACT, 0, 4},
    {"\001REGISTRATION", EXACT, 0, 5},
    {"\001ERROR", EXACT, 0, 6},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes61_f[] = {
    {"\001UPDATE", EXACT, 0, 1},
    {"\001ROUTEFAIL", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes62_f[] = {
    {"\001MAIN", EXACT, 0, 1},
    {"\002AUTH", EXACT, 0, 2},
    {"\002ADDR", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes63_f[] = {
    {"\001STATUS", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes64_f[] = {
    {"\002SUPP", EXACT, 0, 1},
    {"\001AUTH", EXACT, 0, 2},
    {"\001PAE", EXACT, 0, 3},
    {"\001MACB", EXACT, 0, 4},
    {"\004SPA1", EXACT, 0, 5},
    {"\004SPA2", EXACT, 0, 6},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes65_f[] = {
    {"\001POLL", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes66_f[] = {
    {"\001ACCEL", EXACT, 0, 1},
    {"\001BOOT", EXACT, 0, 2},
    {"\003LOCKUP", EXACT, 0, 3},
    {"\003LOOP", EXACT, 0, 4},
    {"\001DISP", EXACT, 0, 5},
    {"\001SILICON", EXACT, 0, 6},
    {"\001THRASH", EXACT, 0, 7},
    {"\001QOSSP", EXACT, 0, 8},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes69_f[] = {
    {"\001SYSER", EXACT, 0, 1},
    {"\001INFO", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes70_f[] = {
    {"\001STATUS", EXACT, 0, 1},
    {"\001CHURN", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes71_f[] = {
    {"\001STATUS", EXACT, 0, 1},
    {"\001ERROR", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes72_f[] = {
    {"\001DEST", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes73_f[] = {
    {"\001FAULT", EXACT, 0, 1},
    {"\001WHIP", EXACT, 0, 2},
    {"\001LINE", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes74_f[] = {
    {"\001INFO", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes75_f[] = {
    {"\001PAUS", EXACT, 0, 1},
    {"\001UNPAUS", EXACT, 0, 2},
    {"\001QEXCE", EXACT, 0, 3},
    {"\001DCEXCE", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes76_f[] = {
    {"\001INTERFACE", EXACT, 0, 1},
    {"\001CAC", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes77_f[] = {
    {"\001RESSTATE", EXACT, 0, 1},
    {"\001NORES", EXACT, 0, 2},
    {"\001HEALTHCHECK", EXACT, 0, 3},
    {"\001DNSFAILURE", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes78_f[] = {
    {"\004CDPADD", EXACT, 0, 1},
    {"\004CDPREMOVE", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes79_f[] = {
    {"\001FAULT", EXACT, 0, 1},
    {"\001WHIP", EXACT, 0, 2},
    {"\001LINE", EXACT, 0, 3},
    {"\001ALARM", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes80_f[] = {
    {"\001ALL", EXACT, 0, 1},
    {"\001MODULE", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes81_f[] = {
    {"\001IDLE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes82_f[] = {
    {"\001IDLE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes83_f[] = {
    {"\001ADD", EXACT, 0, 1},
    {"\001DELETE", EXACT, 0, 2},
    {"\001UPDATE", EXACT, 0, 3},
    {"\001FAIL", EXACT, 0, 4},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes84_f[] = {
    {"\001RESOURCE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes85_f[] = {
    {"\002RING", EXACT, 0, 1},
    {"\001LINK", EXACT, 0, 2},
    {"\002REMOTE", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes87_f[] = {
    {"\001ENBLD", EXACT, 0, 1},
    {"\002DSBLD", EXACT, 0, 2},
    {"\001CLIFL", EXACT, 0, 3},
    {"\001SERFL", EXACT, 0, 4},
    {"\002DNLFL", EXACT, 0, 5},
    {"\001UPLFL", EXACT, 0, 6},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes88_f[] = {
    {"\001ENVMON", EXACT, 0, 1},
    {"\001SMS", EXACT, 0, 2},
    {"\001KERNEL", EXACT, 0, 3},
    {"\001FILE", EXACT, 0, 4},
    {"\001LED", EXACT, 0, 5},
    {"\001TIME", EXACT, 0, 6},
    {"\002UDS", EXACT, 0, 7},
    {"\002UIS", EXACT, 0, 8},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes89_f[] = {
    {"\001MEMORY", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
const utlKeywordT subtypes90_f[] = {
    {"\001BPDU", EXACT, 0, 1},
    {"\001TCN", EXACT, 0, 2},
    {"\001DB", EXACT, 0, 3},
    {nullptr, 0, 0, 0},
};

}  // namespace

const utlKeywordT logTypeTable_g[] = {
    {"\004NULL", EXACT, 0, 0},
    {"\004REST", EXACT, 0, 1},
    {"\004PINT", EXACT, 0, 2},
    {"\004CALL", EXACT, 0, 3},
    {"\005DLINK", EXACT, 0, 4},
    {"\004VINT", EXACT, 0, 5},
    {"\004CIRC", EXACT, 0, 6},
    {"\003ATT", EXACT, 0, 7},
    {"\005EXCEP", EXACT, 0, 8},
    {"\004BUFF", EXACT, 0, 9},
    {"\004AUTH", EXACT, 0, 11},
    {"\003BATCH", EXACT, 0, 12},
    {"\003LPD", EXACT, 0, 14},
    {"\004SYSLOG", EXACT, 0, 15},
    {"\003ACC", EXACT, 0, 16},
    {"\003NVS", EXACT, 0, 17},
    {"\004FLASH", EXACT, 0, 18},
    {"\004USER", EXACT, 0, 19},
    {"\003CMD", EXACT, 0, 20},
    {"\003MSG", EXACT, 0, 21},
    {"\003CONFIG", EXACT, 0, 22},
    {"\003IPFILT", EXACT, 0, 23},
    {"\003INTERR", EXACT, 0, 24},
    {"\003IPNAT", EXACT, 0, 25},
    {"\003LIMIT", EXACT, 0, 26},
    {"\004DHCP", EXACT, 0, 27},
    {"\003PBX", EXACT, 0, 28},
    {"\003RSO", EXACT, 0, 29},
    {"\003DMP", EXACT, 0, 30},
    {"\004ENCO", EXACT, 0, 31},
    {"\004RSVP", EXACT, 0, 32},
    {"\003SSH", EXACT, 0, 33},
    {"\004TPAD", EXACT, 0, 34},
    {"\004MAIL", EXACT, 0, 35},
    {"\004FIRE", EXACT, 0, 36},
    {"\004ACCO", EXACT, 0, 37},
    {"\003NMS", EXACT, 0, 39},
    {"\004CARD", EXACT, 0, 40},
    {"\004TEST", EXACT, 0, 41},
    {"\004IPSC", EXACT, 0, 42},
    {"\004IKMP", EXACT, 0, 43},
    {"\004BOOTP", EXACT, 0, 44},
    {"\004HTTP", EXACT, 0, 45},
    {"\004VRRP", EXACT, 0, 46},
    {"\005PPPOE", EXACT, 0, 47},
    {"\003PKI", EXACT, 0, 50},
    {"\004SYSINFO", EXACT, 0, 51},
    {"\005IPDNS", EXACT, 0, 52},
    {"\004ATKFILT", EXACT, 0, 53},
    {"\004LBAL", EXACT, 0, 54},
    {"\003BGP", EXACT, 0, 55},
    {"\003SSL", EXACT, 0, 56},
    {"\003GUI", EXACT, 0, 57},
    {"\004CFLASH", EXACT, 0, 58},
    {"\004VOIP", EXACT, 0, 59},
    {"\004TACP", EXACT, 0, 60},
    {"\003ARP", EXACT, 0, 61},
    {"\005DHCP6", EXACT, 0, 62},
    {"\004UPNP", EXACT, 0, 63},
    {"\005PORTAUTH", EXACT, 0, 64},
    {"\004PING", EXACT, 0, 65},
    {"\003SWI", EXACT, 0, 66},
    {"\004OSPF", EXACT, 0, 68},
    {"\005STACK", EXACT, 0, 69},
    {"\004LACP", EXACT, 0, 70},
    {"\003PIM", EXACT, 0, 71},
    {"\004NEST", EXACT, 0, 72},
    {"\004ADSL", EXACT, 0, 73},
    {"\004MSTP", EXACT, 0, 74},
    {"\004SQOS", EXACT, 0, 75},
    {"\003ATM", EXACT, 0, 76},
    {"\005WANLB", EXACT, 0, 77},
    {"\004LLDP", EXACT, 0, 78},
    {"\003SHDSL", EXACT, 0, 79},
    {"\003DEBUG", EXACT, 0, 80},
    {"\002TTY", EXACT, 0, 81},
    {"\003ASYN", EXACT, 0, 82},
    {"\005DHCPSNOOPING", EXACT, 0, 83},
    {"\003TCP", EXACT, 0, 84},
    {"\004ZOLT", EXACT, 0, 85},
    {"\00286", EXACT, 0, 86},
    {"\003SCP", EXACT, 0, 87},
    {"\004EXTSPACE", EXACT, 0, 88},
    {"\00288", EXACT, 0, 88},
    {"\002SNMP", EXACT, 0, 89},
    {"\004PVSTPM", EXACT, 0, 90},
    {nullptr, 0, 0, 0},
};

const utlKeywordT *const logSubtypeTables_g[LOG_TYPE_COUNT] = {
    /*  0 */ subtypes0_f,
    /*  1 */ subtypes1_f,
    /*  2 */ subtypes2_f,
    /*  3 */ subtypes2_f,
    /*  4 */ subtypes4_f,
    /*  5 */ subtypes5_f,
    /*  6 */ subtypes6_f,
    /*  7 */ subtypes7_f,
    /*  8 */ subtypes8_f,
    /*  9 */ subtypes9_f,
    /* 10 */ nullptr,
    /* 11 */ subtypes11_f,
    /* 12 */ subtypes12_f,
    /* 13 */ nullptr,
    /* 14 */ nullptr,
    /* 15 */ subtypes15_f,
    /* 16 */ subtypes16_f,
    /* 17 */ subtypes17_f,
    /* 18 */ nullptr,
    /* 19 */ subtypes19_f,
    /* 20 */ subtypes20_f,
    /* 21 */ subtypes21_f,
    /* 22 */ subtypes22_f,
    /* 23 */ subtypes23_f,
    /* 24 */ subtypes24_f,
    /* 25 */ subtypes25_f,
    /* 26 */ subtypes26_f,
    /* 27 */ nullptr,
    /* 28 */ subtypes28_f,
    /* 29 */ subtypes29_f,
    /* 30 */ subtypes30_f,
    /* 31 */ subtypes31_f,
    /* 32 */ nullptr,
    /* 33 */ subtypes33_f,
    /* 34 */ subtypes34_f,
    /* 35 */ subtypes35_f,
    /* 36 */ subtypes36_f,
    /* 37 */ subtypes37_f,
    /* 38 */ nullptr,
    /* 39 */ subtypes39_f,
    /* 40 */ subtypes40_f,
    /* 41 */ subtypes41_f,
    /* 42 */ subtypes42_f,
    /* 43 */ subtypes43_f,
    /* 44 */ subtypes44_f,
    /* 45 */ subtypes45_f,
    /* 46 */ subtypes46_f,
    /* 47 */ subtypes47_f,
    /* 48 */ nullptr,
    /* 49 */ nullptr,
    /* 50 */ subtypes50_f,
    /* 51 */ subtypes51_f,
    /* 52 */ subtypes52_f,
    /* 53 */ subtypes53_f,
    /* 54 */ subtypes54_f,
    /* 55 */ subtypes55_f,
    /* 56 */ subtypes56_f,
    /* 57 */ subtypes57_f,
    /* 58 */ subtypes58_f,
    /* 59 */ subtypes59_f,
    /* 60 */ nullptr,
    /* 61 */ subtypes61_f,
    /* 62 */ subtypes62_f,
    /* 63 */ subtypes63_f,
    /* 64 */ subtypes64_f,
    /* 65 */ subtypes65_f,
    /* 66 */ subtypes66_f,
    /* 67 */ nullptr,
    /* 68 */ nullptr,
    /* 69 */ subtypes69_f,
    /* 70 */ subtypes70_f,
    /* 71 */ subtypes71_f,
    /* 72 */ subtypes72_f,
    /* 73 */ subtypes73_f,
    /* 74 */ subtypes74_f,
    /* 75 */ subtypes75_f,
    /* 76 */ subtypes76_f,
    /* 77 */ subtypes77_f,
    /* 78 */ subtypes78_f,
    /* 79 */ subtypes79_f,
    /* 80 */ subtypes80_f,
    /* 81 */ subtypes81_f,
    /* 82 */ subtypes82_f,
    /* 83 */ subtypes83_f,
    /* 84 */ subtypes84_f,
    /* 85 */ subtypes85_f,
    /* 86 */ nullptr,
    /* 87 */ subtypes87_f,
    /* 88 */ subtypes88_f,
    /* 89 */ subtypes89_f,
    /* 90 */ subtypes90_f,
};

namespace {

constexpr uint32_t NUMBER_DIGITS = 5;

// The keyword's text, else the number in 5 digits; TRUE when it fitted.
bool nameOrNumber_f(const char *keyword, uint32_t number, char *text, uint32_t size)
{
    if (keyword != nullptr) {
        utlSnprint(text, size, "%s", keyword);
        return std::strlen(keyword) < size;
    }
    utlSnprint(text, size, "%d", number, NUMBER_DIGITS);
    return NUMBER_DIGITS < size;
}

}  // namespace

bool logTypeNameGet(uint32_t type, char *text, uint32_t size)
{
    return nameOrNumber_f(utlCmdKeywordNameGet(type, logTypeTable_g), type, text, size);
}

bool logSubtypeNameGet(uint32_t type, uint32_t subtype, char *text, uint32_t size)
{
    const utlKeywordT *table = type < LOG_TYPE_COUNT ? logSubtypeTables_g[type] : nullptr;
    const char *keyword = table != nullptr ? utlCmdKeywordNameGet(subtype, table) : nullptr;
    return nameOrNumber_f(keyword, subtype, text, size);
}
