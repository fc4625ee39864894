// A fuzz input's bytes as a received chain of pool buffers of up to
// `bufferBytes` each, the buffers taken from `take` (a shorter chain when it
// has none left).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "utlpkt.h"

inline switchPktT *fuzzChain(const uint8_t *data, size_t size, size_t bufferBytes, switchPktT *(*take)())
{
    switchPktT *head = nullptr;
    switchPktT **tail = &head;
    for (size_t at = 0; at < size; at += bufferBytes) {
        switchPktT *buffer = take();
        if (buffer == nullptr)
            break;
        const size_t count = size - at < bufferBytes ? size - at : bufferBytes;
        std::memcpy(buffer->data, data + at, count);
        buffer->length = static_cast<uint16_t>(count);
        *tail = buffer;
        tail = &buffer->nextBuffer;
    }
    return head;
}
