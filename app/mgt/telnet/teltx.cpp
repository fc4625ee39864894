// Telnet output: the write operation (IAC doubled, CR NUL on outgoing
// sessions, pieces of at most 1400 octets on the session's queue), the
// flush to TCP and the transmit-space callback.
#include <cstring>

#include "log.h"
#include "mono.h"
#include "tcp.h"
#include "telint.h"
#include "tty.h"
#include "utlpkt.h"

namespace {

switchPktT *pieceTake_f()
{
    auto *piece = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (piece == nullptr)
        return nullptr;
    std::memset(piece, 0, sizeof *piece);
    piece->data = reinterpret_cast<uint8_t *>(piece + 1);
    return piece;
}

void append_f(telnetSessionT *record, switchPktT *piece)
{
    if (record->outputQueue == nullptr) {
        record->outputQueue = piece;
        return;
    }
    switchPktT *last = record->outputQueue;
    while (last->next != nullptr)
        last = last->next;
    last->next = piece;
}

}  // namespace

void telnetOutputDrop(telnetSessionT *record)
{
    while (record->outputQueue != nullptr) {
        switchPktT *piece = record->outputQueue;
        record->outputQueue = piece->next;
        monoAppBufferFree(piece);
    }
}

uint32_t telnetTtyWrite(uint32_t number, switchPktT *buffer)
{
    if (number >= TELNET_SESSION_MAX) {
        logTextGenerate(0, "telnetInput called with bad deviceInstance\r\n");
        return 0;
    }
    telnetSessionT *record = &telnetSessionTable_g[number];
    if (record->inUse == 0 || record->outputQueue != nullptr)
        return 0;
    const bool nulls = record->serverSide == 0 && telnetConfig_g.insertNull != 0;
    switchPktT *piece = nullptr;
    for (const switchPktT *part = buffer; part != nullptr; part = part->nextBuffer) {
        for (uint32_t i = 0; i < part->length; ++i) {
            if (piece == nullptr || piece->length >= TELNET_OUTPUT_PIECE) {
                piece = pieceTake_f();
                if (piece == nullptr) {
                    // Pool empty: what is queued goes, the rest is lost.
                    monoAppBufferChainFree(buffer);
                    telnetOutputFlush(record);
                    return 1;
                }
                append_f(record, piece);
            }
            const uint8_t octet = part->data[i];
            piece->data[piece->length++] = octet;
            if (octet == TELNET_IAC)
                piece->data[piece->length++] = TELNET_IAC;
            else if (octet == '\r' && nulls)
                piece->data[piece->length++] = 0;
        }
    }
    monoAppBufferChainFree(buffer);
    telnetOutputFlush(record);
    return 1;
}

uint32_t telnetOutputFlush(telnetSessionT *record)
{
    while (record->outputQueue != nullptr) {
        switchPktT *piece = record->outputQueue;
        const int32_t n = record->tcb != nullptr ? TCP_SendData(record->tcb, piece->data, piece->length, 0) : -1;
        if (n == -1) {
            if (piece->length != 0)
                return 0;
        } else {
            piece->data += n;
            piece->length = static_cast<uint16_t>(piece->length - n);
            if (piece->length != 0)
                return 0;
        }
        record->outputQueue = piece->next;
        monoAppBufferFree(piece);
    }
    return 1;
}

void telnetTcpTransmitReady(tcpTcbT *tcb)
{
    telnetSessionT *record = telnetRecordOf(tcb);
    if (record != nullptr && record->tty != 0 && telnetOutputFlush(record) == 1)
        ttyOutputResume(record->tty);
}
