// The LZS and predictor decoders on any bytes. The first byte chooses:
// bit 0 the predictor (else LZS), bit 1 the CRC-CCITT check (predictor) or
// keeping history (LZS), bit 2 cutting the input in two calls (LZS); the
// next two bytes give the room (0..4095) of an output buffer of exactly
// that size, so any write past it is an overflow; the predictor's check
// value is the two bytes after them. Whatever decodes must come back the
// same through the compressor and the decoder again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "encolzs.h"
#include "encopred.h"

namespace {

constexpr size_t HEADER = 3;
constexpr uint32_t ROOM_MASK = 0xFFF;

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t lzsDecode_f(encoLzsDecompHistT *h, const uint8_t *data, size_t size, uint8_t *out, uint32_t room,
                     uint32_t flags, size_t cut, uint32_t *written)
{
    const uint8_t *source = data;
    uint8_t *dest = out;
    uint32_t destLeft = room;
    uint32_t result = 0;
    for (const size_t end : {cut, size}) {
        uint32_t sourceLeft = static_cast<uint32_t>(end - static_cast<size_t>(source - data));
        const uint8_t *start = source;
        result = encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, h, flags);
        require_f(source >= start && source <= data + end && dest >= out && dest <= out + room);
        require_f(sourceLeft == static_cast<uint32_t>(data + end - source));
        if ((result & (ENCO_LZS_END | ENCO_LZS_DEST_FULL)) != 0 || result == 0)
            break;
    }
    require_f(destLeft == room - static_cast<uint32_t>(dest - out));
    *written = room - destLeft;
    return result;
}

void lzs_f(const uint8_t *data, size_t size, uint32_t mode, uint32_t room)
{
    const uint32_t flags = (mode & 0x2) != 0 ? ENCO_LZS_HISTORY : 0;
    const size_t cut = (mode & 0x4) != 0 ? size / 2 : size;
    auto decomp = std::make_unique<encoLzsDecompHistT>();
    encoLzsDecompInit(decomp.get());
    std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
    uint32_t written = 0;
    const uint32_t result = lzsDecode_f(decomp.get(), data, size, out.get(), room, flags, cut, &written);
    if ((result & ENCO_LZS_END) == 0)
        return;
    // What decoded compresses and decodes back to itself.
    auto comp = std::make_unique<encoLzsCompHistT>();
    encoLzsCompInit(comp.get());
    std::vector<uint8_t> packed(written + written / 8 + 32);
    const uint8_t *source = out.get();
    uint8_t *dest = packed.data();
    uint32_t sourceLeft = written;
    uint32_t destLeft = static_cast<uint32_t>(packed.size());
    require_f(encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, comp.get(), ENCO_LZS_FLUSH) ==
              ENCO_LZS_PACKET_DONE);
    packed.resize(packed.size() - destLeft);
    encoLzsDecompInit(decomp.get());
    std::vector<uint8_t> again(written + 1);
    uint32_t again_written = 0;
    require_f(lzsDecode_f(decomp.get(), packed.data(), packed.size(), again.data(), written + 1, 0, packed.size(),
                          &again_written) == ENCO_LZS_PACKET_DONE);
    require_f(again_written == written && std::equal(again.begin(), again.begin() + written, out.get()));
}

void predictor_f(const uint8_t *data, size_t size, uint32_t mode, uint32_t room)
{
    if (size < 2)
        return;
    const uint32_t checkType = (mode & 0x2) != 0 ? ENCO_PRED_CHECK_CCITT : 0;
    const uint16_t check = static_cast<uint16_t>(data[0] << 8 | data[1]);
    data += 2;
    size -= 2;
    auto history = std::make_unique<encoPredHistoryT>();
    encoPredReset(0, history.get());
    encoPredReset(1, history.get());
    std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
    uint32_t written = 0;
    if (encoPredDecompress(history.get(), data, static_cast<uint32_t>(size), out.get(), room, &written, checkType,
                           check) == 0)
        return;
    require_f(written <= room);
    auto fresh = std::make_unique<encoPredHistoryT>();
    encoPredReset(0, fresh.get());
    encoPredReset(1, fresh.get());
    std::vector<uint8_t> packed(written + written / 8 + 3);
    uint32_t packedLength = 0;
    uint16_t packedCheck = 0;
    require_f(encoPredCompress(fresh.get(), out.get(), written, packed.data(), static_cast<uint32_t>(packed.size()),
                               &packedLength, checkType, &packedCheck) == 1);
    std::vector<uint8_t> again(written + 1);
    uint32_t againLength = 0;
    require_f(encoPredDecompress(fresh.get(), packed.data(), packedLength, again.data(), written, &againLength,
                                 checkType, packedCheck) == 1);
    require_f(againLength == written && std::equal(again.begin(), again.begin() + written, out.get()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEADER)
        return 0;
    const uint32_t mode = data[0];
    const uint32_t room = (static_cast<uint32_t>(data[1]) << 8 | data[2]) & ROOM_MASK;
    if ((mode & 0x1) != 0)
        predictor_f(data + HEADER, size - HEADER, mode, room);
    else
        lzs_f(data + HEADER, size - HEADER, mode, room);
    return 0;
}
