// The text-form installer on any bytes a transport delivers. The first
// octet says in what size of chunks the rest reaches the loader's data
// queue; the line builder takes the lines out of the queue and the
// installer runs them and the work steps they raise, in the service's
// order, into a destination in memory. The installer must never ask the
// destination to write past the SIZE the file gave, a finished image must
// read back as header, well-formed segments and trailer, and every chunk
// must go back to the pool. Each line is also parsed as an S-record from an
// exact-size copy, so that a read past the line shows (AddressSanitizer).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_bytes.h"
#include "loader_text_fixture.h"
#include "loaderint.h"
#include "mono.h"

namespace {

constexpr uint32_t STEPS_MAX = 200000;

void check(bool condition, int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "srec_fuzz.cpp:%d: check failed\n", line);
        std::abort();
    }
}

uint32_t get32(const std::string &image, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(image[at + i]);
    return value;
}

// A finished image: the header's count of segments, each with its index,
// its data and zero padding, then the trailer word equal to the type, and
// nothing after it.
void imageCheck(const loaderTextT &text, const std::string &image)
{
    check(image.size() == text.writePosition && image.size() >= LOADER_IMAGE_HEADER_SIZE + 4);
    loaderImageHeaderT header{};
    loaderImageHeaderDecode(reinterpret_cast<const uint8_t *>(image.data()), &header);
    check(header.model == LOADER_MODEL_NUMBER && header.type == text.trailer);
    size_t at = LOADER_IMAGE_HEADER_SIZE;
    for (uint32_t i = 0; i < header.segmentCount; ++i) {
        check(at + LOADER_SEGMENT_HEADER_SIZE <= image.size());
        check(get32(image, at) == i);
        const uint32_t length = get32(image, at + 8);
        check(length != 0);
        at += LOADER_SEGMENT_HEADER_SIZE + length;
        for (; at % 4 != 0; ++at)
            check(at < image.size() && image[at] == '\0');
    }
    check(at + 4 == image.size() && get32(image, at) == header.type);
}

void linesParse(const uint8_t *data, size_t size)
{
    size_t start = 0;
    for (size_t at = 0; at <= size; ++at) {
        if (at < size && data[at] != '\n')
            continue;
        const auto copy = fuzzBytesCopy(data + start, at - start);
        loaderSRecordT record{};
        if (loaderSRecordParse(reinterpret_cast<const char *>(copy.get()),
                               static_cast<uint32_t>(at - start), &record))
            check(record.length <= LOADER_SRECORD_DATA_MAX && (at - start) >= 10 + 2 * record.length);
        start = at + 1;
    }
}

// One step as the service takes them; false when nothing is left to do.
bool step_f(loaderTextT *text, uint32_t *work, uint32_t *message)
{
    text->work = 0;
    if ((*work & LOADER_WORK_PAD) != 0) {
        *work &= ~LOADER_WORK_PAD;
        *message = loaderTextPad(text);
    } else if ((*work & LOADER_WORK_SEGMENT) != 0) {
        *work &= ~LOADER_WORK_SEGMENT;
        *message = loaderTextSegmentNext(text);
    } else if ((*work & LOADER_WORK_LINE) != 0) {
        const uint32_t built = loaderLineBuild(text);
        if (built == LOADER_LINE_TOO_LONG)
            *message = LOADER_MSG_CONTENTS_INVALID;
        else if (built == LOADER_LINE_DRY) {
            *work &= ~LOADER_WORK_LINE;
            *message = text->lastTaken != 0 ? loaderTextDataEnd(text) : 0;
        }
        else
            *message = loaderLineProcess(text, text->line, text->lineLength);
    } else if ((*work & LOADER_WORK_TRAILER) != 0) {
        *work &= ~LOADER_WORK_TRAILER;
        *message = loaderTextTrailerWrite(text);
    } else if ((*work & LOADER_WORK_HEADER) != 0) {
        *work &= ~LOADER_WORK_HEADER;
        *message = loaderTextHeaderWrite(text);
    } else if ((*work & LOADER_WORK_FINISH) != 0) {
        *work &= ~LOADER_WORK_FINISH;
        *message = loaderTextFinish(text);
    } else {
        // Nothing to do, or the image is complete and the load has ended.
        return false;
    }
    *work |= text->work;
    return true;
}

void install_f(const uint8_t *data, size_t size, size_t chunkSize)
{
    loaderTextT text{};
    loadertext::memoryT memory{};
    memory.sizeMax = 1u << 16;
    loadertext::MemoryStart(&text, &memory);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    uint32_t work = 0;
    uint32_t message = 0;
    uint32_t steps = 0;
    size_t at = 0;
    do {
        const size_t count = size - at < chunkSize ? size - at : chunkSize;
        if (loaderChunkQueue(data + at, static_cast<uint32_t>(count), at + count >= size) != 0)
            break;
        work |= LOADER_WORK_LINE;
        while (message == 0 && (work & LOADER_WORK_COMPLETE) == 0 && steps++ < STEPS_MAX &&
               step_f(&text, &work, &message)) {
        }
        at += count;
    } while (message == 0 && (work & LOADER_WORK_COMPLETE) == 0 && at < size);
    check(!memory.pastSize);
    if (text.created != 0)
        check(text.writePosition <= text.expectedSize && memory.image.size() <= memory.size);
    if (message != 0) {
        loaderTextDelete(&text);
        check(!memory.created || memory.removed);
    } else if ((work & LOADER_WORK_COMPLETE) != 0) {
        check(memory.finished);
        imageCheck(text, memory.image);
    }
    loaderQueueEmpty();
    check(monoAppBufferFreeCountGet() == freeBefore);
}

bool initialise_f()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    utlQueueInitNoLock(&loader_g.queue);
    loader_g.queueCount = 0;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = initialise_f();
    if (!ready || size == 0 || size > 0x20000)
        return 0;
    const size_t chunkSize = data[0] == 0 ? loaderChunkCapacity() : data[0];
    linesParse(data + 1, size - 1);
    install_f(data + 1, size - 1, chunkSize);
    return 0;
}
