// The SHOW ASYN SUMMARY table: one row per port with a terminal session,
// its line settings as the line reports them and its session's settings.
#include <algorithm>

#include "portcmd_int.h"
#include "shim_asyn.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr int32_t RULE_WIDTH = 80;
constexpr int32_t HEADER_GAP = 12;
constexpr int32_t PORT_DIGITS = 3;
constexpr int32_t NAME_WIDTH = ASYN_TEXT_SIZE;
constexpr uint8_t ATTENTION_MODE_CHARACTER = 2;

// The speed column by speed index (0 Auto .. 20 Timer), five wide, and the
// parity column by parity, one letter.
constexpr std::array<const char *, ASYN_SPEED_NAME_COUNT> SPEEDS = {
    " Auto", "   75", "  110", "134.5", "  150", "  300", "  600", " 1200", " 1800", " 2000",
    " 2400", " 4800", " 9600", "14400", "19200", "28800", "38400", "57600", "115k ", "512k ",
    "Timer"};
constexpr std::array<const char *, 6> PARITIES = {"?", "N", "O", "E", "M", "S"};
// The attention column; any other mode is a character.
constexpr std::array<const char *, 3> ATTENTIONS = {"-  ", "brk", "chr"};

// The owner module's four-letter name.
const char *ownerName_f(uint32_t owner)
{
    switch (owner) {
    case ASYN_OWNER_STREAM: return "Strm";
    case ASYN_OWNER_PERM: return "Perm";
    case ASYN_OWNER_LPD: return "LPD ";
    case ASYN_OWNER_CALL_CONTROL: return "ACC ";
    default: return "TSER";
    }
}

void rowShow_f(uint32_t handle, uint32_t port, const asynPortRecordT *record, uint32_t tty)
{
    uint8_t speed = 0;
    uint8_t parity = 0;
    uint8_t dataBits = 0;
    uint8_t stop = 0;
    uint8_t mode = ASYN_LINE_MODE_TERMINAL;
    asynLineSpeedGet(port, &speed);
    asynLineFormatGet(port, &parity, &dataBits, &stop);
    asynLineModeGet(port, &mode);
    utlPrint(static_cast<utlPrintHandleT>(handle), "%d %w %s", port, PORT_DIGITS, record->name,
             NAME_WIDTH, ownerName_f(record->owner));
    utlPrint(static_cast<utlPrintHandleT>(handle), "   %s%s,%s,%s,%s",
             mode == ASYN_LINE_MODE_FRAMED ? "PPP    " : "Ten    ", asynNameOf(SPEEDS, speed),
             asynNameOf(PARITIES, parity), asynNameOf(ASYN_DATA_BITS_NAMES, dataBits),
             asynNameOf(ASYN_STOP_NAMES, stop));
    uint8_t attentionMode = 0;
    uint8_t defaultService = 0;
    uint16_t privilege = 0;
    ttyAttentionGet(tty, &attentionMode, nullptr);
    ttyDefaultServiceGet(tty, &defaultService);
    ttyPrivilegeGet(tty, &privilege);
    const char *service = ttyServiceNameGet(tty);
    if (service == nullptr || service[0] == '\0')
        service = "-";
    utlPrint(static_cast<utlPrintHandleT>(handle), "  %s  %s   %s %s%s\r\n",
             ATTENTIONS[std::min<uint32_t>(attentionMode, ATTENTION_MODE_CHARACTER)],
             ttySecureGet(tty) != 0 ? "yes" : "no ", privilege == 1 ? "yes" : "no ",
             defaultService != 0 ? "*" : "", service);
}

}  // namespace

void asynPortSummaryShow(uint32_t handle, uint32_t port)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    utlPrint(out, "\r\nAsyn Name%rModule Mode    Data Format Attn Secur Mgr Service\r\n%r\r\n", ' ',
             HEADER_GAP, '-', RULE_WIDTH);
    const uint32_t count = asynPortCountGet();
    for (uint32_t each = 0; each < count; ++each) {
        if (port != ASYN_PORT_ALL && each != port)
            continue;
        const asynPortRecordT *record = asynPortRecordGet(each);
        const uint32_t tty = ttyFindByAsynPort(each);
        if (record != nullptr && tty != 0)
            rowShow_f(handle, each, record, tty);
    }
    utlPrint(out, "%r\r\n\r\n", '-', RULE_WIDTH);
}
