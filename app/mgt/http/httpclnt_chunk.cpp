// The chunked transfer coding of a response body, removed in place: each
// pool buffer keeps only its data bytes, moved to the front of its own data
// area, so the body still reaches the user in the buffers it came in. The
// decoder's place is kept between buffers and receives, so a size line, a
// chunk's CR LF or a trailer may be split anywhere. Chunk extensions and
// trailer fields are skipped; a bare LF ends a line as CR LF does.
#include <cstring>

#include "httpclntint.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

// The value of a hexadecimal digit, or 16 for any other byte.
uint32_t hexValue_f(uint8_t byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return 16;
}

// The end of a size line: a chunk's data, or the trailer after the last.
void sizeLineEnd_f(httpClientBodyT *body)
{
    body->chunkPhase = body->chunkLeft != 0 ? HTTP_CHUNK_DATA : HTTP_CHUNK_TRAILER_START;
}

// One framing byte: false when it breaks the coding.
bool framingByte_f(httpClientBodyT *body, uint8_t byte)
{
    switch (body->chunkPhase) {
    case HTTP_CHUNK_SIZE: {
        const uint32_t value = hexValue_f(byte);
        if (value < 16) {
            if (body->chunkDigits == HTTP_CHUNK_DIGITS_MAX)
                return false;
            body->chunkLeft = body->chunkLeft << 4 | value;
            ++body->chunkDigits;
            return true;
        }
        if (body->chunkDigits == 0)
            return false;
        if (byte == '\r')
            body->chunkPhase = HTTP_CHUNK_SIZE_LF;
        else if (byte == '\n')
            sizeLineEnd_f(body);
        else if (byte == ';' || byte == ' ' || byte == '\t')
            body->chunkPhase = HTTP_CHUNK_EXTENSION;
        else
            return false;
        return true;
    }
    case HTTP_CHUNK_EXTENSION:
        if (byte == '\r')
            body->chunkPhase = HTTP_CHUNK_SIZE_LF;
        else if (byte == '\n')
            sizeLineEnd_f(body);
        return true;
    case HTTP_CHUNK_SIZE_LF:
        if (byte != '\n')
            return false;
        sizeLineEnd_f(body);
        return true;
    case HTTP_CHUNK_DATA_CR:
        if (byte == '\r') {
            body->chunkPhase = HTTP_CHUNK_DATA_LF;
            return true;
        }
        [[fallthrough]];
    case HTTP_CHUNK_DATA_LF:
        if (byte != '\n')
            return false;
        body->chunkPhase = HTTP_CHUNK_SIZE;
        body->chunkLeft = 0;
        body->chunkDigits = 0;
        return true;
    case HTTP_CHUNK_TRAILER_START:
        if (byte == '\r')
            body->chunkPhase = HTTP_CHUNK_FINAL_LF;
        else if (byte == '\n')
            body->chunkPhase = HTTP_CHUNK_DONE;
        else
            body->chunkPhase = HTTP_CHUNK_TRAILER;
        return true;
    case HTTP_CHUNK_TRAILER:
        if (byte == '\n')
            body->chunkPhase = HTTP_CHUNK_TRAILER_START;
        return true;
    case HTTP_CHUNK_FINAL_LF:
        if (byte != '\n')
            return false;
        body->chunkPhase = HTTP_CHUNK_DONE;
        return true;
    default:
        return true;  // after the last chunk: dropped
    }
}

// Decodes one buffer in place; false when the framing is bad.
bool bufferDecode_f(httpClientBodyT *body, switchPktT *buffer)
{
    uint8_t *data = buffer->data;
    const uint32_t length = buffer->length;
    uint32_t read = 0;
    uint32_t written = 0;
    while (read < length) {
        if (body->chunkPhase == HTTP_CHUNK_DATA) {
            uint32_t run = length - read;
            if (run > body->chunkLeft)
                run = body->chunkLeft;
            if (written != read)
                std::memmove(data + written, data + read, run);
            written += run;
            read += run;
            body->chunkLeft -= run;
            if (body->chunkLeft == 0)
                body->chunkPhase = HTTP_CHUNK_DATA_CR;
            continue;
        }
        if (body->chunkPhase == HTTP_CHUNK_DONE)
            break;
        if (!framingByte_f(body, data[read++]))
            return false;
    }
    buffer->length = static_cast<uint16_t>(written);
    return true;
}

}  // namespace

uint32_t httpClientChunkDecode(httpClientBodyT *body, switchPktT **chain)
{
    switchPktT **link = chain;
    while (*link != nullptr) {
        switchPktT *buffer = *link;
        if (!bufferDecode_f(body, buffer)) {
            monoAppBufferChainFree(*chain);
            *chain = nullptr;
            return HTTP_CHUNK_BAD;
        }
        if (buffer->length != 0) {
            link = &buffer->nextBuffer;
            continue;
        }
        *link = buffer->nextBuffer;
        buffer->nextBuffer = nullptr;
        monoAppBufferFree(buffer);
    }
    return HTTP_CHUNK_OK;
}
