// PEM and bare base64 to DER. The text is read through its buffer chain
// and decoded into new pool buffers; DER passes through unchanged.
#include <array>
#include <string_view>

#include "mono.h"
#include "pkix509.h"
#include "pkix509int.h"
#include "utlbase64.h"
#include "utlstr.h"

namespace {

// The markers, in the order they are tried.
constexpr std::array<std::string_view, 4> MARKERS = {
    "-----BEGIN CERTIFICATE-----", "-----BEGIN X509 CERTIFICATE-----",
    "-----BEGIN CERTIFICATE REQUEST-----", "-----BEGIN X509 CRL-----"};
constexpr uint32_t MARKER_MAX = 35;

// Base64 is decoded 64 characters at a time; a new output buffer is
// started once one holds this many bytes.
constexpr uint32_t CHUNK_CHARACTERS = 64;
constexpr uint32_t BUFFER_FILL = 1868;
constexpr uint32_t BUFFER_ROOM = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);
static_assert(BUFFER_FILL + CHUNK_CHARACTERS / 4 * 3 <= BUFFER_ROOM);

// Reads a chain byte by byte from the start.
struct cursorT {
    const switchPktT *buffer;
    uint32_t index;
    uint8_t next()
    {
        while (index >= buffer->length) {
            buffer = buffer->nextBuffer;
            index = 0;
        }
        return buffer->data[index++];
    }
};

// Bytes the chain holds, capped by its total when that is set.
uint32_t presentLength(const switchPktT *chain)
{
    uint64_t sum = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        sum += buffer->length;
    uint64_t total = chain->totalLength != 0 && chain->totalLength < sum ? chain->totalLength : sum;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

bool isBase64(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// A chain being filled with output bytes.
class chainWriterT {
public:
    ~chainWriterT()
    {
        if (first_ != nullptr)
            monoAppBufferChainFree(first_);
    }
    // Room for `count` more bytes in the current buffer (a new one when it
    // holds `fill` or more); nullptr when the pool has none.
    uint8_t *room(uint32_t count, uint32_t fill)
    {
        if (last_ == nullptr || last_->length >= fill || last_->length + count > BUFFER_ROOM) {
            auto *buffer = static_cast<switchPktT *>(monoAppBufferTryGet());
            if (buffer == nullptr)
                return nullptr;
            *buffer = switchPktT{};
            buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
            if (last_ == nullptr)
                first_ = buffer;
            else
                last_->nextBuffer = buffer;
            last_ = buffer;
        }
        return last_->data + last_->length;
    }
    void wrote(uint32_t count)
    {
        last_->length = static_cast<uint16_t>(last_->length + count);
        first_->totalLength += count;
    }
    switchPktT *release()
    {
        switchPktT *chain = first_;
        first_ = nullptr;
        return chain;
    }

private:
    switchPktT *first_ = nullptr;
    switchPktT *last_ = nullptr;
};

// The first marker at `at`, its length; 0 for none.
uint32_t markerAt(const switchPktT *chain, uint32_t at, uint32_t total)
{
    std::array<uint8_t, MARKER_MAX> bytes;
    for (std::string_view marker : MARKERS) {
        const uint32_t length = static_cast<uint32_t>(marker.size());
        if (uint64_t{at} + length <= total && pkiX509ChainCopy(bytes.data(), chain, at, length) != 0 &&
            utlMemCmp(bytes.data(), marker.data(), length) == 0)
            return length;
    }
    return 0;
}

// The body's bytes copied into a new chain.
switchPktT *bodyCopy(const switchPktT *chain, uint32_t start, uint32_t end)
{
    chainWriterT writer;
    for (uint32_t at = start; at < end;) {
        uint32_t count = end - at < BUFFER_ROOM ? end - at : BUFFER_ROOM;
        uint8_t *room = writer.room(count, BUFFER_ROOM);
        if (room == nullptr || pkiX509ChainCopy(room, chain, at, count) == 0)
            return nullptr;
        writer.wrote(count);
        at += count;
    }
    return writer.release();
}

// The base64 body decoded; nullptr for a count of characters that is not
// a whole number of groups, padding before the end, or no buffers.
switchPktT *base64Decode(const switchPktT *chain, uint32_t start, uint32_t end)
{
    chainWriterT writer;
    cursorT cursor{chain, 0};
    for (uint32_t skip = 0; skip < start; ++skip)
        cursor.next();
    std::array<char, CHUNK_CHARACTERS> chunk;
    uint32_t held = 0;
    uint32_t characters = 0;
    bool padded = false;
    auto flush = [&]() {
        uint8_t *room = writer.room(CHUNK_CHARACTERS / 4 * 3, BUFFER_FILL);
        if (room == nullptr)
            return false;
        int32_t count = utlBase64Decode(chunk.data(), held, room, CHUNK_CHARACTERS / 4 * 3);
        if (count < 0)
            return false;
        writer.wrote(static_cast<uint32_t>(count));
        held = 0;
        return true;
    };
    for (uint32_t at = start; at < end; ++at) {
        const uint8_t c = cursor.next();
        if (c == '\r' || c == '\n')
            continue;
        if (padded && c != '=')
            return nullptr;
        padded = c == '=';
        chunk[held++] = static_cast<char>(c);
        ++characters;
        if (held == CHUNK_CHARACTERS && !flush())
            return nullptr;
    }
    if (characters == 0 || characters % 4 != 0 || (held != 0 && !flush()))
        return nullptr;
    return writer.release();
}

}  // namespace

switchPktT *pkiX509PemDecode(switchPktT *data)
{
    if (data == nullptr)
        return nullptr;
    const uint32_t total = presentLength(data);
    // 1, 2: the body after a marker, to the next "-"; else the whole data.
    uint32_t start = 0;
    uint32_t end = total;
    bool marked = false;
    cursorT cursor{data, 0};
    for (uint32_t at = 0; at < total; ++at) {
        if (cursor.next() != '-')
            continue;
        uint32_t marker = markerAt(data, at, total);
        if (marker == 0)
            continue;
        marked = true;
        start = at + marker;
        end = total;
        cursorT body = cursor;
        for (uint32_t skip = 1; skip < marker; ++skip)
            body.next();
        for (uint32_t i = start; i < total; ++i) {
            if (body.next() == '-') {
                end = i;
                break;
            }
        }
        if (end == total) {
            monoAppBufferChainFree(data);
            return nullptr;
        }
        break;
    }
    // 3: anything but base64 and line ends: DER, cut to the body after a marker.
    bool base64 = true;
    cursorT scan{data, 0};
    for (uint32_t at = 0; at < end && base64; ++at) {
        const uint8_t c = scan.next();
        if (at >= start && !isBase64(c) && c != '\r' && c != '\n')
            base64 = false;
    }
    switchPktT *result = nullptr;
    if (!base64) {
        if (!marked)
            return data;
        result = bodyCopy(data, start, end);
    } else {
        // 4: decode.
        result = base64Decode(data, start, end);
    }
    monoAppBufferChainFree(data);
    return result;
}
