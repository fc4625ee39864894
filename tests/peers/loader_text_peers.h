// Text-form release and patch files as a test builds them, and the binary
// image the unit is to write from one: header lines (TYPE, RELEASE,
// VERSION, MODEL, SIZE), STARTCODE, the S-records binutils' objcopy makes
// of each segment's bytes, ENDCODE. The image: a 24-byte big-endian header
// {type, release first number, third number (16 bits), second number (16
// bits), version, model, segment count}, then each segment's header {index,
// start address, length}, its bytes and zeros up to a multiple of 4, then a
// trailer word equal to the type.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "loader_servers.h"
#include "test_netns.h"

// The code this unit's model carries on a MODEL line, and its number.
inline constexpr char LOADER_TEXT_MODEL_CODE[] = "QL24";
inline constexpr uint32_t LOADER_TEXT_MODEL_NUMBER = 9;
// A model code of the same product line for another model.
inline constexpr char LOADER_TEXT_OTHER_MODEL_CODE[] = "QL48";

struct loaderTextSegmentT {
    uint32_t address;
    std::string bytes;
};

struct loaderTextFileT {
    std::string type = "PATCH";
    uint32_t typeValue = 2;
    uint32_t release[3] = {2, 3, 4};
    uint32_t version = 5;
    std::vector<loaderTextSegmentT> segments;
};

// The release as SHOW PATCH prints it ("%u.%u.%u-%u").
inline std::string LoaderTextReleaseShown(const loaderTextFileT &file)
{
    return std::to_string(file.release[0]) + "." + std::to_string(file.release[1]) + "." +
           std::to_string(file.release[2]) + "-" + std::to_string(file.version);
}

inline void LoaderTextPut32(std::string *image, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        image->push_back(static_cast<char>((value >> shift) & 0xff));
}

inline void LoaderTextPut16(std::string *image, uint32_t value)
{
    image->push_back(static_cast<char>((value >> 8) & 0xff));
    image->push_back(static_cast<char>(value & 0xff));
}

// The image the unit should write for the file.
inline std::string LoaderTextImage(const loaderTextFileT &file)
{
    std::string image;
    LoaderTextPut32(&image, file.typeValue);
    LoaderTextPut32(&image, file.release[0]);
    LoaderTextPut16(&image, file.release[2]);
    LoaderTextPut16(&image, file.release[1]);
    LoaderTextPut32(&image, file.version);
    LoaderTextPut32(&image, LOADER_TEXT_MODEL_NUMBER);
    LoaderTextPut32(&image, static_cast<uint32_t>(file.segments.size()));
    for (size_t k = 0; k < file.segments.size(); k++) {
        const loaderTextSegmentT &segment = file.segments[k];
        LoaderTextPut32(&image, static_cast<uint32_t>(k));
        LoaderTextPut32(&image, segment.address);
        LoaderTextPut32(&image, static_cast<uint32_t>(segment.bytes.size()));
        image += segment.bytes;
        image.append((4 - image.size() % 4) % 4, '\0');
    }
    LoaderTextPut32(&image, file.typeValue);
    return image;
}

// The S-record lines (without line ends) objcopy makes of the bytes placed
// at the address; empty when objcopy failed. `scratch` is a directory for
// its files.
inline std::vector<std::string> LoaderTextSRecords(const std::string &scratch, const loaderTextSegmentT &segment)
{
    const std::string in = scratch + "/segment.bin";
    const std::string out = scratch + "/segment.srec";
    std::vector<std::string> lines;
    if (!LoaderFilePut(in, segment.bytes))
        return lines;
    char address[16];
    std::snprintf(address, sizeof address, "0x%x", segment.address);
    TestProcess objcopy({"objcopy", "-I", "binary", "-O", "srec", "--change-addresses", address, in, out});
    int status = -1;
    if (!objcopy.Wait(std::chrono::seconds(30), &status) || status != 0)
        return lines;
    const std::string text = LoaderFileBytes(out);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return lines;
}

// The code section's records: the first segment's S0 header record, every
// segment's data records, the last segment's end record.
inline std::vector<std::string> LoaderTextCode(const std::string &scratch, const loaderTextFileT &file)
{
    std::vector<std::string> code;
    std::string end;
    for (size_t k = 0; k < file.segments.size(); k++) {
        for (const std::string &line : LoaderTextSRecords(scratch, file.segments[k])) {
            const char kind = line.size() > 1 ? line[1] : '?';
            if (kind == '0') {
                if (k == 0)
                    code.push_back(line);
            } else if (kind == '7' || kind == '8' || kind == '9') {
                end = line;
            } else {
                code.push_back(line);
            }
        }
    }
    if (!end.empty())
        code.push_back(end);
    return code;
}

// The header lines of the file with the SIZE given.
inline std::vector<std::string> LoaderTextHeader(const loaderTextFileT &file, size_t size,
                                                 const std::string &model = LOADER_TEXT_MODEL_CODE)
{
    return {"TYPE " + file.type,
            "RELEASE " + std::to_string(file.release[0]) + "." + std::to_string(file.release[1]) + "." +
                std::to_string(file.release[2]),
            "VERSION " + std::to_string(file.version), "MODEL " + model, "SIZE " + std::to_string(size)};
}

// Lines joined with the line end.
inline std::string LoaderTextJoin(const std::vector<std::string> &lines, const std::string &end = "\r\n")
{
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

// The plain text form: header, STARTCODE, code, ENDCODE, CR LF line ends,
// SIZE the image's size.
inline std::string LoaderTextPlain(const std::string &scratch, const loaderTextFileT &file)
{
    std::vector<std::string> lines = LoaderTextHeader(file, LoaderTextImage(file).size());
    lines.push_back("STARTCODE");
    for (const std::string &line : LoaderTextCode(scratch, file))
        lines.push_back(line);
    lines.push_back("ENDCODE");
    return LoaderTextJoin(lines);
}
