// Encoding of connection frames and acknowledgements, and the frame trace.
#include "os_frame.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "os.h"
#include "os_setting.h"
#include "os_wire.h"

namespace {

constexpr const char *OS_FRAME_TRACE_VARIABLE = "QUILLON_FRAME_TRACE";
constexpr size_t OS_FRAME_TRACE_BYTES_PER_LINE = 16;

const char *KindName(osFrameKindT kind)
{
    switch (kind) {
    case osFrameKindT::Data:
        return "data";
    case osFrameKindT::Reference:
        return "reference";
    case osFrameKindT::Object:
        return "object";
    case osFrameKindT::Link:
        return "link";
    case osFrameKindT::Pack:
        return "pack";
    }
    return "unknown";
}

void AppendHex(std::string &text, std::span<const uint8_t> header, std::span<const uint8_t> payload)
{
    static constexpr char digits[] = "0123456789abcdef";
    size_t total = header.size() + payload.size();
    for (size_t offset = 0; offset < total; offset += OS_FRAME_TRACE_BYTES_PER_LINE) {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "  %04zx:", offset);
        text += prefix;
        for (size_t i = offset; i < total && i < offset + OS_FRAME_TRACE_BYTES_PER_LINE; ++i) {
            uint8_t byte = i < header.size() ? header[i] : payload[i - header.size()];
            text += ' ';
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
        }
        text += '\n';
    }
}

}  // namespace

BOOL OsFrameTraceEnabled()
{
    thread_local osSettingT trace_t{OS_FRAME_TRACE_VARIABLE};
    const char *value = OsSettingGet(&trace_t);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0 ? TRUE : FALSE;
}

void OsFrameHeaderEncode(const osFrameHeaderT &header, uint8_t (&out)[OS_FRAME_HEADER_SIZE])
{
    OsPutU32(out, static_cast<uint32_t>(header.kind));
    OsPutU32(out + 4, header.sequence);
    OsPutU32(out + 8, header.byteCount);
    OsPutU32(out + 12, header.objectCount);
}

osErrorT OsFrameHeaderDecode(const uint8_t (&in)[OS_FRAME_HEADER_SIZE], osFrameHeaderT *header)
{
    header->sequence = OsGetU32(in + 4);
    header->byteCount = OsGetU32(in + 8);
    header->objectCount = OsGetU32(in + 12);
    uint32_t kind = OsGetU32(in);
    if (kind < static_cast<uint32_t>(osFrameKindT::Data) ||
        kind > static_cast<uint32_t>(osFrameKindT::Pack)) {
        return FrameMalformed;
    }
    header->kind = static_cast<osFrameKindT>(kind);
    return Success;
}

void OsFrameAckEncode(const osFrameAckT &ack, uint8_t (&out)[OS_FRAME_ACK_SIZE])
{
    OsPutU32(out, ack.sequence);
    OsPutU32(out + 4, static_cast<uint32_t>(ack.status));
}

osFrameAckT OsFrameAckDecode(const uint8_t (&in)[OS_FRAME_ACK_SIZE])
{
    return osFrameAckT{OsGetU32(in), static_cast<osErrorT>(OsGetU32(in + 4))};
}

void OsFrameTrace(uint32_t connection, const osFrameHeaderT &header,
                  std::span<const uint8_t> encodedHeader, std::span<const uint8_t> payload)
{
    if (!OsFrameTraceEnabled()) {
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "frame conn=%u kind=%s seq=%u bytes=%u objects=%u\n",
                  connection, KindName(header.kind), header.sequence, header.byteCount,
                  header.objectCount);
    std::string text = line;
    AppendHex(text, encodedHeader, payload);
    // One write per frame, so frames of several threads do not interleave.
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
