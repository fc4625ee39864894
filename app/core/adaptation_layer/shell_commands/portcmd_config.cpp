// The Asyn module's configuration output: for each port a "disable asyn"
// line when it is disabled and "set asyn" lines with every setting that
// differs from its default, long lines split after 80 characters; then the
// manager port. A port at its defaults writes nothing.
#include <array>
#include <cstdarg>
#include <cstring>

#include "portcmd_int.h"
#include "shim_asyn.h"
#include "tty.h"
#include "utllayout.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

// The header names the ASYN module, as the ports' other settings do.
constexpr uint32_t HEADER_MODULE = 47;
constexpr uint32_t LINE_WRAP = 80;
// Room for a line past the wrap point plus the longest option.
constexpr uint32_t LINE_SIZE = 160;
constexpr uint8_t DEFAULT_SPEED = 12;
constexpr uint8_t DEFAULT_DATA_BITS = 3;
constexpr uint8_t DEFAULT_STOP_BITS = 1;
constexpr uint8_t DEFAULT_PARITY = 1;
constexpr uint8_t DEFAULT_TERMINAL_TYPE = 1;
constexpr uint8_t DEFAULT_HISTORY = 20;
constexpr uint8_t DEFAULT_PAGE = 22;
constexpr uint32_t DEFAULT_MTU = 1500;
constexpr uint32_t DEFAULT_ENABLE_TIMEOUT = 60;
constexpr uint8_t ATTENTION_CHAR_OFFSET = 0x40;
constexpr uint32_t IPX_DIGITS = 8;

constexpr std::array<const char *, 3> FLOW_NAMES = {"none", "char", "hard"};

// One port's "set asyn" line being built.
struct lineT {
    uint16_t handle;
    uint32_t port;
    std::array<char, LINE_SIZE> text;
    uint32_t length;
    uint32_t start;  // the length of "set asyn=n"
};

void lineRestart_f(lineT *line)
{
    line->length = utlSnprint(line->text.data(), LINE_SIZE, "set asyn=%u", line->port);
    line->start = line->length;
}

// Appends one option; a line that has grown past the wrap point is
// written and started again.
void optionAdd_f(lineT *line, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    line->length += utlSnprintV(line->text.data() + line->length, LINE_SIZE - line->length, format,
                                arguments);
    va_end(arguments);
    if (line->length > LINE_WRAP) {
        utlPrint(line->handle, "%s\r\n", line->text.data());
        lineRestart_f(line);
    }
}

void flowAdd_f(lineT *line, uint8_t flow)
{
    if (flow <= ASYN_FLOW_PLAIN_MAX) {
        optionAdd_f(line, " flow=%z", FLOW_NAMES[flow]);
        return;
    }
    optionAdd_f(line, " inflow=%z outflow=%z", asynNameOf(FLOW_NAMES, asynFlowIn(flow)),
                asynNameOf(FLOW_NAMES, asynFlowOut(flow)));
}

void lineSettingsAdd_f(lineT *line, const asynPortRecordT &record)
{
    if (record.speed != DEFAULT_SPEED)
        optionAdd_f(line, " speed=%s",
                    record.speed <= ASYN_SPEED_SETTABLE_MAX ? asynSpeedNames_g[record.speed] : "?");
    if (record.shellServer != 1)
        optionAdd_f(line, " shellserver=off");
    if (record.dataBits != DEFAULT_DATA_BITS)
        optionAdd_f(line, " databits=%s", asynNameOf(ASYN_DATA_BITS_NAMES, record.dataBits));
    if (record.stopBits != DEFAULT_STOP_BITS)
        optionAdd_f(line, " stop=%s", asynNameOf(ASYN_STOP_NAMES, record.stopBits));
    char defaultName[ASYN_TEXT_SIZE];
    asynPortDefaultNameMake(defaultName, line->port);
    if (std::strncmp(record.name, defaultName, ASYN_TEXT_SIZE) != 0)
        optionAdd_f(line, " name=\"%s\"", record.name);
    if (record.parity != DEFAULT_PARITY)
        optionAdd_f(line, " par=%z", asynNameOf(ASYN_PARITY_NAMES, record.parity));
    if (record.flow != asynPortDefaultFlow())
        flowAdd_f(line, record.flow);
    if (record.dtrControl != ASYN_DTR_ON)
        optionAdd_f(line, " dtr=%z", asynNameOf(ASYN_DTR_NAMES, record.dtrControl));
    if (record.cdControl != ASYN_CD_IGNORE)
        optionAdd_f(line, " cd=%z", asynNameOf(ASYN_CD_NAMES, record.cdControl));
}

void sessionSettingsAdd_f(lineT *line, const asynPortRecordT &record, bool loginOff)
{
    if (record.echo != 1 && !loginOff)
        optionAdd_f(line, " echo=off");
    if (record.promptMode == ASYN_PROMPT_OFF && !loginOff)
        optionAdd_f(line, " prompt=off");
    else if (record.promptMode == ASYN_PROMPT_TEXT)
        optionAdd_f(line, " prompt=\"%s\"", record.prompt);
    if (record.attentionMode == ASYN_ATTENTION_NONE)
        optionAdd_f(line, " atten=none");
    else if (record.attentionMode == ASYN_ATTENTION_CHARACTER)
        optionAdd_f(line, " atten=^%c", record.attentionChar + ATTENTION_CHAR_OFFSET);
    if (record.service[0] != '\0')
        optionAdd_f(line, " service=%z", record.service);
    if (record.defaultService != 0)
        optionAdd_f(line, " defaultserv=on");
    if (record.txQueueLimit != 0)
        optionAdd_f(line, " maxoqlen=%u", record.txQueueLimit);
    if (record.terminalType != DEFAULT_TERMINAL_TYPE)
        optionAdd_f(line, " type=%z", record.terminalType == 0 ? "dumb" : "VT100");
    if (record.history != DEFAULT_HISTORY)
        optionAdd_f(line, " hist=%u", record.history);
    if (record.page != DEFAULT_PAGE)
        optionAdd_f(line, " page=%u", record.page);
    if (record.secure == 0)
        optionAdd_f(line, " secure=off");
    if (record.ipAddress != 0)
        optionAdd_f(line, " ip=%I", record.ipAddress, 0);
    if (record.mtu != DEFAULT_MTU)
        optionAdd_f(line, " mtu=%u", record.mtu);
    if (record.ipxNetwork != 0)
        optionAdd_f(line, " ipx=%x", record.ipxNetwork, IPX_DIGITS);
    if (record.enableMode != ASYN_ENABLE_MODE_BREAK)
        optionAdd_f(line, " enable=none");
    if (record.enableTimeout != DEFAULT_ENABLE_TIMEOUT)
        optionAdd_f(line, " timeout=%u", record.enableTimeout);
    if (record.idleTimeout != ASYN_IDLE_TIMEOUT_OFF && record.idleTimeout != 0)
        optionAdd_f(line, " idletimeout=%u", record.idleTimeout);
    if (loginOff)
        optionAdd_f(line, " login=off");
}

void portWrite_f(uint16_t handle, uint32_t port, const asynPortRecordT &record)
{
    if (record.enabled != 1)
        utlPrint(handle, "disable asyn=%u\r\n", port);
    const uint32_t tty = ttyFindByAsynPort(port);
    const bool loginOff = tty != 0 && ttyInputModeGet(tty) == ASYN_INPUT_MODE_LOGIN_OFF;
    lineT line{};
    line.handle = handle;
    line.port = port;
    lineRestart_f(&line);
    lineSettingsAdd_f(&line, record);
    sessionSettingsAdd_f(&line, record, loginOff);
    if (line.length > line.start)
        utlPrint(handle, "%s\r\n", line.text.data());
}

}  // namespace

void asynPortConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, HEADER_MODULE);
    for (uint32_t port = 0; port < asynPortCountGet(); ++port) {
        const asynPortRecordT *record = asynPortRecordGet(port);
        if (record != nullptr)
            portWrite_f(handle, port, *record);
    }
    if (asynManagerPortGet() != ASYN_MANAGER_NONE)
        utlPrint(handle, "set manager asyn=%u\r\n", static_cast<uint32_t>(asynManagerPortGet()));
}
