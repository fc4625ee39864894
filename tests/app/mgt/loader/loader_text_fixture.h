// Text-form files for the installer's tests and fuzzing: S-records with
// their checksums, files made of header lines and records, the image the
// installer must write for them (computed here from the records alone), a
// destination in memory that can be told to fail, and a driver that runs
// lines and work steps in the order the loader's service runs them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader_text.h"

namespace loadertext {

struct recordT {
    uint32_t address;
    std::string bytes;
};

// One S-record line of the type (1, 2 or 3 for data) with a good checksum,
// no line end.
inline std::string SRecord(int type, uint32_t address, const std::string &bytes)
{
    const int addressBytes = type == 0 || type == 1 || type == 9 ? 2 : type == 2 || type == 8 ? 3 : 4;
    std::vector<uint8_t> fields;
    fields.push_back(static_cast<uint8_t>(addressBytes + bytes.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        fields.push_back(static_cast<uint8_t>(address >> (8 * i)));
    for (char c : bytes)
        fields.push_back(static_cast<uint8_t>(c));
    uint32_t sum = 0;
    for (uint8_t b : fields)
        sum += b;
    fields.push_back(static_cast<uint8_t>(~sum));
    static const char hex[] = "0123456789ABCDEF";
    std::string line = "S" + std::to_string(type);
    for (uint8_t b : fields) {
        line += hex[b >> 4];
        line += hex[b & 15];
    }
    return line;
}

inline void Put32(std::string &image, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        image += static_cast<char>(value >> shift);
}

// What the header lines say.
struct headerT {
    std::string type = "PATCH";
    uint32_t typeValue = LOADER_TYPE_PATCH;
    uint32_t major = 2, minor = 0, third = 1;
    uint32_t version = 7;
    std::string model = LOADER_MODEL_CODE;
    uint32_t size = 4096;
};

inline std::string HeaderLines(const headerT &header)
{
    return "TYPE " + header.type + "\r\nRELEASE " + std::to_string(header.major) + "." +
           std::to_string(header.minor) + "." + std::to_string(header.third) + "\r\nVERSION " +
           std::to_string(header.version) + "\r\nMODEL " + header.model + "\r\nSIZE " +
           std::to_string(header.size) + "\r\n";
}

// A whole file: header lines, STARTCODE, an S0, the data records as S1,
// an S9 and ENDCODE, CR LF after each line.
inline std::string TextFile(const headerT &header, const std::vector<recordT> &records)
{
    std::string file = HeaderLines(header) + "STARTCODE\r\n" + SRecord(0, 0, "hdr") + "\r\n";
    for (const recordT &record : records)
        file += SRecord(1, record.address, record.bytes) + "\r\n";
    return file + SRecord(9, 0, "") + "\r\nENDCODE\r\n";
}

// The image of the records: one segment per run of contiguous records.
inline std::string ImageOf(const headerT &header, const std::vector<recordT> &records)
{
    struct segmentT {
        uint32_t start;
        std::string data;
    };
    std::vector<segmentT> segments;
    for (const recordT &record : records) {
        if (!segments.empty() &&
            segments.back().start + segments.back().data.size() == record.address)
            segments.back().data += record.bytes;
        else
            segments.push_back({record.address, record.bytes});
    }
    std::string image;
    Put32(image, header.typeValue);
    Put32(image, header.major);
    image += static_cast<char>(header.third >> 8);
    image += static_cast<char>(header.third);
    image += static_cast<char>(header.minor >> 8);
    image += static_cast<char>(header.minor);
    Put32(image, header.version);
    Put32(image, LOADER_MODEL_NUMBER);
    Put32(image, static_cast<uint32_t>(segments.size()));
    for (size_t i = 0; i < segments.size(); ++i) {
        Put32(image, static_cast<uint32_t>(i));
        Put32(image, segments[i].start);
        Put32(image, static_cast<uint32_t>(segments[i].data.size()));
        image += segments[i].data;
        image.append((4 - segments[i].data.size() % 4) % 4, '\0');
    }
    Put32(image, header.typeValue);
    return image;
}

// A destination in memory: the image as written, every write checked
// against the size the file gave.
struct memoryT {
    std::string image;
    uint32_t size = 0;
    uint32_t writes = 0;
    uint32_t failAt = 0;       // the write (from 1) that fails; 0 none
    bool created = false;
    bool removed = false;
    bool finished = false;
    bool pastSize = false;     // a write went past the size
    uint32_t sizeMax = 1u << 20;  // larger sizes cannot be created
};

inline memoryT &MemoryOf(loaderTextT *text) { return *static_cast<memoryT *>(text->destContext); }

inline uint32_t MemoryCreate(loaderTextT *text)
{
    memoryT &memory = MemoryOf(text);
    if (text->expectedSize > memory.sizeMax)
        return 262;
    memory.created = true;
    memory.size = text->expectedSize;
    memory.image.clear();
    return 0;
}
inline uint32_t MemorySeek(loaderTextT *, uint32_t) { return 0; }
inline uint32_t MemoryWrite(loaderTextT *text, const uint8_t *data, uint32_t length)
{
    memoryT &memory = MemoryOf(text);
    if (++memory.writes == memory.failAt)
        return 271;
    const uint64_t end = static_cast<uint64_t>(text->position) + length;
    if (end > memory.size) {
        memory.pastSize = true;
        return 262;
    }
    if (memory.image.size() < end)
        memory.image.resize(end, '\0');
    memory.image.replace(text->position, length, reinterpret_cast<const char *>(data), length);
    return 0;
}
inline uint32_t MemoryFinish(loaderTextT *text)
{
    MemoryOf(text).finished = true;
    return 0;
}
inline void MemoryRemove(loaderTextT *text)
{
    MemoryOf(text).removed = true;
    MemoryOf(text).image.clear();
}
inline const loaderDestOpsT memoryOps = {MemoryCreate, MemorySeek, MemoryWrite, MemoryFinish,
                                         MemoryRemove};

// The file's lines, each with its CR (a plain split at CR LF or LF).
inline std::vector<std::string> LinesOf(const std::string &file)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : file) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line + "\r");
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line + "\r");
    return lines;
}

// Runs the lines and the steps they raise in the service's order (pad,
// next segment, line, trailer, header, finish) until the image is complete
// or a step fails: 0, the failing message, or RUN_INCOMPLETE when the
// steps ran out first. The end of the lines is the end of the data.
// `steps` bounds the work.
inline constexpr uint32_t RUN_INCOMPLETE = 1;
inline uint32_t Run(loaderTextT *text, const std::vector<std::string> &lines,
                    uint32_t steps = 100000)
{
    uint32_t work = 0;
    size_t next = 0;
    for (uint32_t step = 0; step < steps; ++step) {
        text->work = 0;
        uint32_t message = 0;
        if ((work & 0x100) != 0) {
            work &= ~0x100u;
            message = loaderTextPad(text);
        } else if ((work & 0x4) != 0) {
            work &= ~0x4u;
            message = loaderTextSegmentNext(text);
        } else if (next < lines.size()) {
            const std::string &line = lines[next++];
            message = loaderLineProcess(text, line.data(), static_cast<uint32_t>(line.size()));
        } else if (text->dataEnded == 0) {
            message = loaderTextDataEnd(text);
        } else if ((work & 0x8) != 0) {
            work &= ~0x8u;
            message = loaderTextTrailerWrite(text);
        } else if ((work & 0x10) != 0) {
            work &= ~0x10u;
            message = loaderTextHeaderWrite(text);
        } else if ((work & 0x40) != 0) {
            work &= ~0x40u;
            message = loaderTextFinish(text);
        } else {
            return (work & 0x80) != 0 ? 0 : RUN_INCOMPLETE;
        }
        work |= text->work;
        if (message != 0) {
            loaderTextDelete(text);
            return message;
        }
    }
    return 0xFFFFFFFF;
}

// A fresh state on the memory destination.
inline void MemoryStart(loaderTextT *text, memoryT *memory)
{
    *text = loaderTextT{};
    text->ops = &memoryOps;
    text->destContext = memory;
}

}  // namespace loadertext
