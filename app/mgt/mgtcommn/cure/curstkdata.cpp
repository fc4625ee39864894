// The data block of the stacked command records: its big-endian wire form,
// its checks, its display, and the pool of copies the engine keeps.
#include <cstring>

#include "curcomm.h"
#include "curstkint.h"
#include "stkapi.h"
#include "utlprint.h"

namespace {

void put32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

void put16_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

uint32_t get32_f(const uint8_t *at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

uint16_t get16_f(const uint8_t *at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

}  // namespace

uint32_t cmdStkDataEncode(const cmdStkDataT &data, uint8_t *out)
{
    std::memset(out, 0, CMD_STK_HEADER_SIZE);
    const uint32_t length = data.length > CMD_STK_TEXT_MAX ? CMD_STK_TEXT_MAX : data.length;
    put32_f(out, length);
    put32_f(out + 4, data.host);
    put32_f(out + 8, data.requestId);
    put32_f(out + 12, data.block);
    put32_f(out + 16, data.targetHost);
    out[20] = data.loginType;
    out[21] = data.stillSecure;
    out[22] = data.tty;
    out[23] = data.ssh;
    put32_f(out + 24, data.instance);
    put32_f(out + 28, data.kind);
    put16_f(out + 32, data.manager);
    put16_f(out + 34, data.securityOfficer);
    put32_f(out + 52, CMD_STK_TAG);
    std::memcpy(out + CMD_STK_HEADER_SIZE, data.text, length);
    return CMD_STK_HEADER_SIZE + length;
}

bool cmdStkDataDecode(const uint8_t *in, uint32_t dataLength, bool request, cmdStkDataT *out)
{
    if (in == nullptr || dataLength < CMD_STK_HEADER_SIZE || dataLength > CMD_STK_DATA_MAX)
        return false;
    const uint32_t length = get32_f(in);
    if (get32_f(in + 52) != CMD_STK_TAG || length > CMD_STK_TEXT_MAX || length > dataLength - CMD_STK_HEADER_SIZE)
        return false;
    out->length = length;
    out->host = get32_f(in + 4);
    out->requestId = get32_f(in + 8);
    out->block = get32_f(in + 12);
    out->targetHost = get32_f(in + 16);
    out->loginType = in[20];
    out->stillSecure = in[21];
    out->tty = in[22];
    out->ssh = in[23];
    out->instance = get32_f(in + 24);
    out->kind = get32_f(in + 28);
    out->manager = get16_f(in + 32);
    out->securityOfficer = get16_f(in + 34);
    out->tag = CMD_STK_TAG;
    std::memcpy(out->text, in + CMD_STK_HEADER_SIZE, length);
    out->text[length] = 0;
    if (!request)
        return true;
    // A request's line is ended by its CR and NUL, with no NUL before.
    return length >= 2 && out->text[length - 1] == 0 && out->text[length - 2] == '\r' &&
           std::memchr(out->text, 0, length - 1) == nullptr;
}

void cmdStkSdrShow(stkSdrT *record, uint32_t handle)
{
    if (record == nullptr || record->data == nullptr)
        return;
    const bool request = record->header.type == STK_SDR_TYPE_COMMAND;
    static cmdStkDataT data;
    if (!cmdStkDataDecode(record->data, record->dataLength, request, &data)) {
        utlPrint(handle, "\r\n      (malformed, %u bytes)", record->dataLength);
        return;
    }
    if (!request) {
        utlPrint(handle, "\r\n      Response block %u of request %u for host %u: %u bytes", data.block,
                 data.requestId, data.targetHost, data.length);
        return;
    }
    // The line runs as typed; what is shown has its secrets masked.
    char masked[CMD_STK_TEXT_MAX + 1];
    data.text[data.length - 2] = 0;
    curcommLineMask(data.text, masked, sizeof masked);
    utlPrint(handle, "\r\n      Request %u from host %u TTY %u: %s", data.requestId, data.host,
             static_cast<uint32_t>(data.tty), masked);
}

cmdStkDataT *cmdStkCopyData(const cmdStkDataT &data, uint32_t owner)
{
    for (cmdStkCopyT &copy : cmdStk_g.copies) {
        if (copy.used)
            continue;
        copy.used = true;
        copy.owner = owner;
        copy.data = data;
        return &copy.data;
    }
    return nullptr;
}

cmdStkCopyT *cmdStkCopyOf(const cmdStkDataT *data)
{
    for (cmdStkCopyT &copy : cmdStk_g.copies)
        if (&copy.data == data)
            return &copy;
    return nullptr;
}

void cmdStkCopyFree(cmdStkDataT *data)
{
    if (cmdStkCopyT *copy = cmdStkCopyOf(data); copy != nullptr) {
        copy->used = false;
        copy->owner = 0;
        copy->data.tag = 0;
    }
}
