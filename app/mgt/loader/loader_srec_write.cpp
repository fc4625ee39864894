// The image writer: S-record data into segments, each segment's header
// written when the next one begins, zero padding to 4 bytes, the trailer
// word and the image header. The write position never passes SIZE.
#include "ipgbytes.h"
#include "loader_textint.h"

namespace {

constexpr uint32_t WORD_ALIGN = 4;

// Moves the write position on by amount; 262 when it would pass SIZE.
uint32_t advance_f(loaderTextT *text, uint32_t amount)
{
    if (static_cast<uint64_t>(text->writePosition) + amount > text->expectedSize)
        return LOADER_MSG_NO_MEMORY;
    text->writePosition += amount;
    return 0;
}

// The last record's data at the write position, counted into the segment.
uint32_t segmentData_f(loaderTextT *text)
{
    const uint32_t length = text->record.length;
    uint32_t message = text->position != text->writePosition
                           ? loaderDestSeek(text, text->writePosition)
                           : 0;
    if (message == 0)
        message = loaderDestWrite(text, text->record.data, length);
    if (message != 0)
        return message;
    text->segment.length += length;
    text->writePosition += length;
    text->nextAddress += length;
    return 0;
}

// A new segment's header room at the write position; its data follow.
uint32_t segmentOpen_f(loaderTextT *text)
{
    text->segmentHeaderPosition = text->writePosition;
    return advance_f(text, LOADER_SEGMENT_HEADER_SIZE);
}

}  // namespace

uint32_t loaderSegmentHeaderWrite(loaderTextT *text)
{
    uint8_t bytes[LOADER_SEGMENT_HEADER_SIZE];
    ipPut32(bytes, text->segment.index);
    ipPut32(bytes + 4, text->segment.start);
    ipPut32(bytes + 8, text->segment.length);
    const uint32_t message = loaderDestSeek(text, text->segmentHeaderPosition);
    return message != 0 ? message : loaderDestWrite(text, bytes, sizeof bytes);
}

uint32_t loaderPadPlan(loaderTextT *text)
{
    const uint32_t rest = text->writePosition % WORD_ALIGN;
    if (rest == 0)
        return 0;
    text->padPosition = text->writePosition;
    text->work |= LOADER_WORK_PAD;
    return advance_f(text, WORD_ALIGN - rest);
}

uint32_t loaderSRecordWrite(loaderTextT *text)
{
    const uint32_t address = text->record.address;
    if (text->dataSeen == 0) {
        text->dataSeen = 1;
        text->segment = loaderSegmentT{0, address, 0};
        text->nextAddress = address;
        const uint32_t message = segmentOpen_f(text);
        return message != 0 ? message : segmentData_f(text);
    }
    if (address == text->nextAddress)
        return segmentData_f(text);
    // A gap: the segment ends here and the record opens the next one,
    // whose data the next-segment step writes after any padding.
    uint32_t message = loaderSegmentHeaderWrite(text);
    if (message == 0)
        message = loaderPadPlan(text);
    if (message != 0)
        return message;
    text->work |= LOADER_WORK_SEGMENT;
    text->nextAddress = address;
    text->header.segmentCount++;
    return segmentOpen_f(text);
}

uint32_t loaderTextPad(loaderTextT *text)
{
    static const uint8_t zeros[WORD_ALIGN] = {};
    const uint32_t rest = text->padPosition % WORD_ALIGN;
    if (rest == 0)
        return 0;
    const uint32_t message = loaderDestSeek(text, text->padPosition);
    return message != 0 ? message : loaderDestWrite(text, zeros, WORD_ALIGN - rest);
}

uint32_t loaderTextSegmentNext(loaderTextT *text)
{
    text->segment = loaderSegmentT{text->header.segmentCount, text->record.address, 0};
    return segmentData_f(text);
}

uint32_t loaderTextTrailerWrite(loaderTextT *text)
{
    uint8_t bytes[LOADER_TRAILER_SIZE];
    ipPut32(bytes, text->trailer);
    uint32_t message = loaderDestSeek(text, text->writePosition);
    if (message == 0)
        message = loaderDestWrite(text, bytes, sizeof bytes);
    if (message != 0)
        return message;
    text->writePosition += LOADER_TRAILER_SIZE;
    text->work |= LOADER_WORK_HEADER;
    return 0;
}

uint32_t loaderTextHeaderWrite(loaderTextT *text)
{
    uint8_t bytes[LOADER_IMAGE_HEADER_SIZE];
    loaderImageHeaderEncode(&text->header, bytes);
    uint32_t message = loaderDestSeek(text, 0);
    if (message == 0)
        message = loaderDestWrite(text, bytes, sizeof bytes);
    if (message != 0)
        return message;
    text->work |= LOADER_WORK_FINISH;
    return 0;
}
