// The terminal output's hold on its asyn ports: attaching a definition's
// port with the Log module as owner (taking an autobauding port to 9600
// 8N1), detaching it, and the main loop's retry of ports that could not be
// attached when a record came.
#include <array>

#include "logint.h"
#include "mono.h"
#include "shim_asyn.h"

namespace {

// The line the log puts an autobauding port on: no parity, 8 data bits,
// one stop bit, 9600 bit/s.
constexpr uint8_t PARITY_NONE = 1;
constexpr uint8_t DATA_BITS_8 = 3;
constexpr uint8_t STOP_ONE = 1;
constexpr uint32_t SPEED_9600 = 12;
// Output the port may hold, in buffers: a slow terminal loses records
// rather than the pool.
constexpr uint32_t TX_QUEUE_LIMIT = 4;
constexpr uint8_t ATTACH_MODE = 1;

struct attachmentT {
    bool attached;
    uint32_t port;
};
std::array<attachmentT, LOG_OUTPUT_SLOTS> attachments_f{};

// What the terminal sends is not for the log: it is given back at once.
void receiveDiscard_f(uint32_t, switchPktT *buffer)
{
    if (buffer != nullptr)
        monoAppBufferChainFree(buffer);
}

bool attachable_f(uint32_t number, const logOutputDefT *definition)
{
    return number >= LOG_OUTPUT_FIRST && number <= LOG_OUTPUT_LAST && definition != nullptr &&
           definition->type == LOG_DEST_ASYN && definition->enabled != 0 && definition->asyn < asynPortCountGet() &&
           !attachments_f[number].attached && asynLineOwnerCheck(definition->asyn, LOG_MODULE_LOG) == 1;
}

// A port that autobauds (or whose setting cannot be read) cannot show a
// terminal anything until it has a fixed speed and format.
void lineFix_f(uint32_t port)
{
    asynLineAutobaudSet(port, ASYN_AUTOBAUD_DISABLED);
    asynLineFormatSet(port, PARITY_NONE, DATA_BITS_8, STOP_ONE);
    asynLineSpeedConfigure(port, SPEED_9600);
}

}  // namespace

uint32_t logAsynAttach(uint32_t number, const logOutputDefT *definition)
{
    if (!attachable_f(number, definition))
        return 0;
    const uint32_t port = definition->asyn;
    uint8_t autobaud = 0;
    const bool fixLine = asynLineAutobaudGet(port, &autobaud) != ASYN_OK || autobaud == ASYN_AUTOBAUD_ENABLED;
    asynAttachParamsT params{};
    params.owner = LOG_MODULE_LOG;
    params.context = number;
    params.mode = ATTACH_MODE;
    params.receive = receiveDiscard_f;
    if (asynLineAttach(port, &params) != ASYN_OK)
        return 0;
    asynLineSessionRelease(port);
    asynLineTxQueueLimitSet(port, TX_QUEUE_LIMIT);
    asynLineFlowControlSet(port);
    if (fixLine)
        lineFix_f(port);
    attachments_f[number] = {true, port};
    return 1;
}

uint32_t logAsynDetach(uint32_t number)
{
    if (number < LOG_OUTPUT_FIRST || number > LOG_OUTPUT_LAST || !attachments_f[number].attached)
        return 0;
    asynLineDetach(attachments_f[number].port);
    attachments_f[number] = {};
    return 1;
}

uint32_t logAsynAttachedPortGet(uint32_t number, uint32_t *port)
{
    if (number < LOG_OUTPUT_FIRST || number > LOG_OUTPUT_LAST || !attachments_f[number].attached)
        return 0;
    if (port != nullptr)
        *port = attachments_f[number].port;
    return 1;
}

void logAsynRetry()
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        logOutputDefT *definition = logOutputGet(number);
        if (definition == nullptr || definition->type != LOG_DEST_ASYN || definition->enabled == 0 ||
            attachments_f[number].attached)
            continue;
        if (logAsynAttach(number, definition) != 0)
            logAsynFlush(number, definition);
    }
}
