// A small writer of GUI resource files for the loader's tests: the 116-byte
// header, the embedded-file, page (with actions and variables), element and
// global-variable tables, then the statement blocks, templates and file
// contents they point at, and the inverted XOR checksum. Patch() changes
// bytes afterwards and puts the checksum right again, so that a test can
// make one field lie while the file still passes its check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace guirezwriter {

struct Action {
    std::string name;
    std::string block;
};

struct Variable {
    std::string name;
    uint8_t number = 1;
    uint8_t type = 1;  // 5 file, 7 list, else text
    std::string initial;
    uint16_t maxLength = 20;
    uint8_t requirement = 0;
    uint8_t dependsOn = 0;
    uint8_t nonVolatile = 0;
};

struct Page {
    std::string name;
    uint16_t number = 0;
    std::string block;
    uint8_t access = 2;
    uint8_t privilege = 1;
    std::vector<Action> actions;
    std::vector<Variable> variables;
};

struct Element {
    uint16_t number = 0;
    std::string templateText;
    std::vector<uint8_t> kinds;
};

struct File {
    std::string name;
    std::string contents;
};

struct Spec {
    std::string modelCode;  // up to 4 characters; empty fits every model
    std::string modelName = "Test model";
    uint8_t format = 1;
    std::string settingsName;
    std::vector<Page> pages;
    std::vector<Element> elements;
    std::vector<File> files;
    std::vector<Variable> globals;
};

inline void Put16(std::string *bytes, size_t at, uint32_t value)
{
    (*bytes)[at] = static_cast<char>(value >> 8);
    (*bytes)[at + 1] = static_cast<char>(value);
}

inline void Put32(std::string *bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

inline void PutText(std::string *bytes, size_t at, const std::string &text)
{
    bytes->replace(at, text.size(), text);
}

// The inverted XOR of the big-endian words before the checksum (the last
// partial word padded with zeros), stored in the last 4 bytes.
inline void Checksum(std::string *bytes)
{
    const size_t data = bytes->size() - 4;
    uint32_t sum = 0;
    for (size_t at = 0; at < data; at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i)
            word = word << 8 | (at + i < data ? static_cast<uint8_t>((*bytes)[at + i]) : 0u);
        sum ^= word;
    }
    Put32(bytes, data, ~sum);
}

inline std::string VariableRecord(const Variable &variable)
{
    std::string record(146, '\0');
    PutText(&record, 0x00, variable.name);
    PutText(&record, 0x62, variable.initial);  // may run past its field on purpose
    Put16(&record, 0x84, variable.maxLength);
    record[0x8B] = static_cast<char>(variable.number);
    record[0x8C] = static_cast<char>(variable.type);
    record[0x8D] = static_cast<char>(variable.requirement);
    record[0x8E] = static_cast<char>(variable.dependsOn);
    record[0x91] = static_cast<char>(variable.nonVolatile);
    return record;
}

// Where the tables of the last Build() put things, for tests that patch.
struct Layout {
    size_t filesAt = 0;
    size_t pagesAt = 0;
    size_t elementsAt = 0;
    size_t globalsAt = 0;
};

inline std::string Build(const Spec &spec, Layout *layout = nullptr)
{
    Layout where;
    where.filesAt = 116;
    where.pagesAt = where.filesAt + 24 * spec.files.size();
    size_t pagesSize = 0;
    for (const Page &page : spec.pages)
        pagesSize += 78 + 32 * page.actions.size() + 146 * page.variables.size();
    where.elementsAt = where.pagesAt + pagesSize;
    size_t elementsSize = 0;
    for (const Element &element : spec.elements)
        elementsSize += 13 + element.kinds.size();
    where.globalsAt = where.elementsAt + elementsSize;
    std::string bytes(where.globalsAt + 146 * spec.globals.size(), '\0');

    // Blobs go after the tables, each at the offset its record names.
    auto blob = [&bytes](const std::string &contents) {
        const auto at = static_cast<uint32_t>(bytes.size());
        bytes += contents;
        return at;
    };
    size_t at = where.filesAt;
    for (const File &file : spec.files) {
        PutText(&bytes, at, file.name);
        Put32(&bytes, at + 0x10, blob(file.contents));
        Put32(&bytes, at + 0x14, static_cast<uint32_t>(file.contents.size()));
        at += 24;
    }
    at = where.pagesAt;
    for (const Page &page : spec.pages) {
        PutText(&bytes, at, page.name);
        Put16(&bytes, at + 0x32, page.number);
        Put32(&bytes, at + 0x34, blob(page.block));
        Put32(&bytes, at + 0x38, static_cast<uint32_t>(page.block.size()));
        Put16(&bytes, at + 0x42, static_cast<uint32_t>(page.actions.size()));
        Put16(&bytes, at + 0x48, static_cast<uint32_t>(page.variables.size()));
        bytes[at + 0x4B] = static_cast<char>(page.access);
        bytes[at + 0x4D] = static_cast<char>(page.privilege);
        at += 78;
        for (const Action &action : page.actions) {
            PutText(&bytes, at, action.name);
            Put32(&bytes, at + 0x16, blob(action.block));
            Put32(&bytes, at + 0x1A, static_cast<uint32_t>(action.block.size()));
            at += 32;
        }
        for (const Variable &variable : page.variables) {
            bytes.replace(at, 146, VariableRecord(variable));
            at += 146;
        }
    }
    at = where.elementsAt;
    for (const Element &element : spec.elements) {
        Put16(&bytes, at, element.number);
        Put32(&bytes, at + 0x02, blob(element.templateText));
        Put16(&bytes, at + 0x06, static_cast<uint32_t>(element.templateText.size()));
        bytes[at + 0x0C] = static_cast<char>(element.kinds.size());
        for (size_t i = 0; i < element.kinds.size(); ++i)
            bytes[at + 13 + i] = static_cast<char>(element.kinds[i]);
        at += 13 + element.kinds.size();
    }
    at = where.globalsAt;
    for (const Variable &variable : spec.globals) {
        bytes.replace(at, 146, VariableRecord(variable));
        at += 146;
    }

    PutText(&bytes, 0x00, "1.0");
    bytes[0x03] = 4;
    bytes[0x04] = 1;
    Put16(&bytes, 0x05, 2027);
    PutText(&bytes, 0x0B, "W2");
    bytes[0x0D] = 2;
    PutText(&bytes, 0x0E, spec.modelName);
    PutText(&bytes, 0x2E, spec.modelCode);
    bytes[0x32] = 0;
    bytes[0x44] = static_cast<char>(spec.format);
    PutText(&bytes, 0x45, spec.settingsName);
    const uint32_t tables[][2] = {
        {0x54, static_cast<uint32_t>(where.pagesAt)},    {0x58, static_cast<uint32_t>(spec.pages.size())},
        {0x5C, static_cast<uint32_t>(where.elementsAt)}, {0x60, static_cast<uint32_t>(spec.elements.size())},
        {0x64, static_cast<uint32_t>(where.filesAt)},    {0x68, static_cast<uint32_t>(spec.files.size())},
        {0x6C, static_cast<uint32_t>(where.globalsAt)},  {0x70, static_cast<uint32_t>(spec.globals.size())},
    };
    for (const auto &table : tables)
        Put32(&bytes, table[0], table[1]);
    bytes += std::string(4, '\0');
    Put32(&bytes, 0x07, static_cast<uint32_t>(bytes.size()));
    Checksum(&bytes);
    if (layout != nullptr)
        *layout = where;
    return bytes;
}

// The file with a 32-bit field changed, checksum made good again.
inline std::string Patch32(std::string bytes, size_t at, uint32_t value)
{
    Put32(&bytes, at, value);
    Checksum(&bytes);
    return bytes;
}

}  // namespace guirezwriter
