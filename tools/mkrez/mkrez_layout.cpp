// Laying out the resource file: the 116-byte header, the values kept in
// the file, the statement blocks, the element templates, the embedded
// files' contents, then the page, element, embedded-file and global
// variable tables, and the checksum in the last four bytes.
#include <cstdio>
#include <cstring>

#include "mkrez_int.h"
#include "utl_wire.h"

namespace {

constexpr char FILLER_NAME[] = "fill%05u.bin";
// Bytes that make the size leave its rest: not zero, so that the padding
// of the checksum's last word is seen.
constexpr uint8_t SIZE_FILLER = 0xA5;

// Offsets of what the tables point at, in the order of the lists.
struct placesT {
    std::vector<uint32_t> pageBlocks;
    std::vector<std::vector<uint32_t>> actionBlocks;
    std::vector<uint32_t> templates;
    std::vector<uint32_t> contents;
};

void Text(std::vector<uint8_t> *bytes, size_t at, const std::string &text, size_t width)
{
    memcpy(bytes->data() + at, text.data(), std::min(text.size(), width));
}

uint32_t Append(std::vector<uint8_t> *bytes, const std::vector<uint8_t> &data)
{
    const auto at = static_cast<uint32_t>(bytes->size());
    bytes->insert(bytes->end(), data.begin(), data.end());
    return at;
}

// Grows the file by a zeroed record and answers its offset.
size_t Record(std::vector<uint8_t> *bytes, size_t size)
{
    const size_t at = bytes->size();
    bytes->resize(at + size, 0);
    return at;
}

void VariableRecord(std::vector<uint8_t> *bytes, const rezVariableT &variable)
{
    const size_t at = Record(bytes, GUI_REZ_VARIABLE_SIZE);
    uint8_t *record = bytes->data() + at;
    Text(bytes, at + 0x00, variable.name, GUI_VARIABLE_NAME_WIDTH - 1);
    Text(bytes, at + 0x16, variable.error, GUI_VARIABLE_ERROR_WIDTH - 1);
    Text(bytes, at + 0x48, variable.dependencyValue, GUI_VARIABLE_VALUE_WIDTH - 1);
    Text(bytes, at + 0x62, variable.initial, GUI_VARIABLE_VALUE_WIDTH - 1);
    UtlWirePutU32(record + 0x7C, variable.minimum);
    UtlWirePutU32(record + 0x80, variable.maximum);
    UtlWirePutU16(record + 0x84, variable.maxLength);
    UtlWirePutU16(record + 0x86, variable.insertModule);
    UtlWirePutU16(record + 0x88, variable.insertField);
    record[0x8A] = variable.insertType;
    record[0x8B] = variable.number;
    record[0x8C] = variable.type;
    record[0x8D] = variable.requirement;
    record[0x8E] = variable.dependsNumber;
    record[0x8F] = variable.validChars;
    record[0x90] = variable.checkType;
    record[0x91] = variable.nonVolatile;
}

// The page records, each followed by its action and variable records.
void PageTable(std::vector<uint8_t> *bytes, const std::vector<const rezPageT *> &pages, const placesT &places)
{
    for (size_t p = 0; p < pages.size(); p++) {
        const rezPageT &page = *pages[p];
        const size_t at = Record(bytes, GUI_REZ_PAGE_SIZE);
        Text(bytes, at, page.name, GUI_PAGE_NAME_WIDTH - 1);
        uint8_t *record = bytes->data() + at;
        UtlWirePutU16(record + 0x32, page.number);
        UtlWirePutU32(record + 0x34, places.pageBlocks[p]);
        UtlWirePutU32(record + 0x38, static_cast<uint32_t>(page.block.size()));
        UtlWirePutU16(record + 0x42, static_cast<uint16_t>(page.actions.size()));
        UtlWirePutU16(record + 0x48, static_cast<uint16_t>(page.variables.size()));
        record[0x4A] = page.mode;
        record[0x4B] = page.access;
        record[0x4C] = page.type;
        record[0x4D] = page.privilege;
        for (size_t a = 0; a < page.actions.size(); a++) {
            const size_t action = Record(bytes, GUI_REZ_ACTION_SIZE);
            Text(bytes, action, page.actions[a].name, GUI_ACTION_NAME_WIDTH - 1);
            UtlWirePutU32(bytes->data() + action + 0x16, places.actionBlocks[p][a]);
            UtlWirePutU32(bytes->data() + action + 0x1A, static_cast<uint32_t>(page.actions[a].block.size()));
        }
        for (const rezVariableT &variable : page.variables)
            VariableRecord(bytes, variable);
    }
}

void ElementTable(std::vector<uint8_t> *bytes, const rezSourceT &source, const placesT &places)
{
    for (size_t e = 0; e < source.elements.size(); e++) {
        const rezElementT &element = source.elements[e];
        const size_t at = Record(bytes, GUI_REZ_ELEMENT_SIZE);
        uint8_t *record = bytes->data() + at;
        UtlWirePutU16(record + 0x00, element.number);
        UtlWirePutU32(record + 0x02, places.templates[e]);
        UtlWirePutU16(record + 0x06, static_cast<uint16_t>(element.encoded.size()));
        record[0x0C] = static_cast<uint8_t>(element.slotKinds.size());
        bytes->insert(bytes->end(), element.slotKinds.begin(), element.slotKinds.end());
    }
}

void FileTable(std::vector<uint8_t> *bytes, const std::vector<rezFileT> &files, const placesT &places)
{
    for (size_t f = 0; f < files.size(); f++) {
        const size_t at = Record(bytes, GUI_REZ_FILE_SIZE);
        Text(bytes, at, files[f].name, GUI_FILE_NAME_WIDTH - 1);
        UtlWirePutU32(bytes->data() + at + 0x10, places.contents[f]);
        UtlWirePutU32(bytes->data() + at + 0x14, static_cast<uint32_t>(files[f].contents.size()));
    }
}

// The test files that make a file large: numbered names, bytes that
// differ from file to file.
void FillerAdd(const rezRequestT &request, std::vector<rezFileT> *files)
{
    for (uint32_t n = 1; n <= request.fillerFiles; n++) {
        rezFileT file;
        char name[GUI_FILE_NAME_WIDTH];
        snprintf(name, sizeof name, FILLER_NAME, n);
        file.name = name;
        file.contents.resize(request.fillerSize);
        for (uint32_t i = 0; i < request.fillerSize; i++)
            file.contents[i] = static_cast<uint8_t>(i * 7 + n);
        files->push_back(file);
    }
}

void HeaderWrite(std::vector<uint8_t> *bytes, const rezRequestT &request, const rezSourceT &source)
{
    uint8_t *header = bytes->data();
    Text(bytes, GUI_REZ_H_BUILDER, request.builderVersion, 3);
    header[GUI_REZ_H_DAY] = static_cast<uint8_t>(request.day);
    header[GUI_REZ_H_MONTH] = static_cast<uint8_t>(request.month);
    UtlWirePutU16(header + GUI_REZ_H_YEAR, static_cast<uint16_t>(request.year));
    Text(bytes, GUI_REZ_H_RELEASE, request.release, 2);
    header[GUI_REZ_H_TYPE] = request.guiType;
    Text(bytes, GUI_REZ_H_MODEL_NAME, request.modelName, REZ_MODEL_NAME_SIZE - 1);
    Text(bytes, GUI_REZ_H_MODEL_CODE, request.modelCode, REZ_MODEL_CODE_SIZE);
    header[GUI_REZ_H_LANGUAGE] = request.language;
    header[GUI_REZ_H_FORMAT] = request.format;
    Text(bytes, GUI_REZ_H_SETTINGS_NAME, source.settingsName, GUI_SETTINGS_NAME_WIDTH - 1);
}

}  // namespace

uint32_t MkrezChecksum(const uint8_t *data, size_t size)
{
    uint32_t sum = 0;
    for (size_t at = 0; at < size; at += 4) {
        uint8_t word[4] = {};
        memcpy(word, data + at, std::min<size_t>(4, size - at));
        sum ^= UtlWireGetU32(word);
    }
    return ~sum;
}

std::vector<uint8_t> MkrezLayout(const rezRequestT &request, const rezSourceT &source,
                                 const std::vector<uint8_t> &stored)
{
    std::vector<uint8_t> bytes(GUI_REZ_HEADER_SIZE, 0);
    HeaderWrite(&bytes, request, source);
    Append(&bytes, stored);
    std::vector<const rezPageT *> pages;
    for (const rezPageT &page : source.pages) {
        if (!(request.noMain && page.name == "MAIN"))
            pages.push_back(&page);
    }
    placesT places;
    for (const rezPageT *page : pages) {
        places.pageBlocks.push_back(Append(&bytes, page->block));
        places.actionBlocks.emplace_back();
        for (const rezActionT &action : page->actions)
            places.actionBlocks.back().push_back(Append(&bytes, action.block));
    }
    for (const rezElementT &element : source.elements)
        places.templates.push_back(Append(&bytes, element.encoded));
    std::vector<rezFileT> files = source.files;
    FillerAdd(request, &files);
    for (const rezFileT &file : files)
        places.contents.push_back(Append(&bytes, file.contents));
    const auto tableAt = [&bytes](uint32_t field, size_t count) {
        UtlWirePutU32(bytes.data() + field, static_cast<uint32_t>(bytes.size()));
        UtlWirePutU32(bytes.data() + field + 4, static_cast<uint32_t>(count));
    };
    tableAt(GUI_REZ_H_PAGES, pages.size());
    PageTable(&bytes, pages, places);
    tableAt(GUI_REZ_H_ELEMENTS, source.elements.size());
    ElementTable(&bytes, source, places);
    tableAt(GUI_REZ_H_FILES, files.size());
    FileTable(&bytes, files, places);
    tableAt(GUI_REZ_H_GLOBALS, source.globals.size());
    for (const rezVariableT &variable : source.globals)
        VariableRecord(&bytes, variable);
    // Zero bytes round the size to whole words; the size rest asks for
    // 1 to 3 bytes more instead.
    const uint8_t filler = request.sizeRest == 0 ? 0 : SIZE_FILLER;
    while ((bytes.size() + GUI_REZ_CHECKSUM_SIZE) % 4 != request.sizeRest)
        bytes.push_back(filler);
    UtlWirePutU32(bytes.data() + GUI_REZ_H_FILE_SIZE, static_cast<uint32_t>(bytes.size() + GUI_REZ_CHECKSUM_SIZE));
    const uint32_t checksum = MkrezChecksum(bytes.data(), bytes.size());
    bytes.resize(bytes.size() + GUI_REZ_CHECKSUM_SIZE);
    UtlWirePutU32(bytes.data() + bytes.size() - GUI_REZ_CHECKSUM_SIZE, request.badChecksum ? ~checksum : checksum);
    return bytes;
}
