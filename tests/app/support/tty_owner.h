// What a fake owner of a TTY session does in tests: takes the text of an
// output chain, hands the session received bytes, and plays the main loop's
// TTY row until no session has work left.
#pragma once

#include <cstring>
#include <string>

#include "mono.h"
#include "tty.h"
#include "utlpkt.h"
#include "utlprint.h"

// The text of an output chain; the chain is freed.
inline std::string TtyChainTake(switchPktT *chain)
{
    std::string text;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        text.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    monoAppBufferChainFree(chain);
    return text;
}

// A pool buffer holding `bytes` as one received buffer (at most a buffer's
// text area).
inline switchPktT *TtyReceivedMake(const std::string &bytes)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, bytes.data(), bytes.size());
    buffer->length = static_cast<uint16_t>(bytes.size());
    return buffer;
}

// The main loop's TTY row, run until no session has output to write.
inline void TtyServe()
{
    utlPrintFlush();
    for (int passes = 0; ttyWork_g != 0 && passes < 1000; ++passes) {
        ttyService();
        utlPrintFlush();
    }
}
