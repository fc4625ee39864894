// The PPROM diagnostic: for the main board and each supply bay, the
// presence pulse, the ROMs on the line, and each device's raw pages and
// decoded personality page.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "board_model.h"
#include "board_model_pld.h"
#include "board_pprom.h"
#include "board_services.h"

namespace {

constexpr uint32_t PRESENCE_SETTLE_US = 10 * 1000;
constexpr uint32_t TEXT_SIZE = 256;
constexpr uint32_t BYTES_PER_LINE = 16;
// Field names are padded with dots to this width.
constexpr size_t LABEL_WIDTH = 19;

struct ppromDumpT {
    ppromOutputT output;
    void *context;
};

template <typename... argumentsT>
void print_f(const ppromDumpT &dump, const char *format, argumentsT... arguments)
{
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, format, arguments...);
    dump.output(dump.context, text);
}

// "  name ....... " for a field's line.
std::string label_f(const char *name)
{
    std::string label = std::string("  ") + name + " ";
    while (label.size() < LABEL_WIDTH + 2)
        label += '.';
    return label + " ";
}

template <typename... argumentsT>
void fieldPrint_f(const ppromDumpT &dump, const char *name, const char *format,
                  argumentsT... arguments)
{
    print_f(dump, (label_f(name) + format).c_str(), arguments...);
}

const char *resultText_f(uint32_t status)
{
    return status == 0 ? "success" : "failure";
}

void pagesPrint_f(const ppromDumpT &dump, const uint8_t *memory)
{
    for (uint32_t page = 0; page < PPROM_PAGES; page++) {
        print_f(dump, " Device page %u...\r\n", page);
        for (uint32_t line = 0; line < PPROM_PAGE_SIZE / BYTES_PER_LINE; line++) {
            std::string text;
            for (uint32_t index = 0; index < BYTES_PER_LINE; index++) {
                char byte[8];
                std::snprintf(byte, sizeof byte, " %X",
                              memory[page * PPROM_PAGE_SIZE + line * BYTES_PER_LINE + index]);
                text += byte;
            }
            dump.output(dump.context, (text + "\r\n").c_str());
        }
    }
}

void macPrint_f(const ppromDumpT &dump, const char *name, const std::array<uint8_t, 6> &mac)
{
    fieldPrint_f(dump, name, "%X %X %X %X %X %X h\r\n", mac[0], mac[1], mac[2], mac[3], mac[4],
                 mac[5]);
}

void pageFieldsPrint_f(const ppromDumpT &dump, const ppromPageT &page)
{
    fieldPrint_f(dump, "magicNumber", "%X h\r\n", page.magicNumber);
    fieldPrint_f(dump, "oemCode", "%X h\r\n", page.oemCode);
    fieldPrint_f(dump, "manufactId", "%u d\r\n", page.manufactId);
    fieldPrint_f(dump, "manufactDate", "%X h\r\n", page.manufactDate);
    fieldPrint_f(dump, "boardType", "%u d\r\n", page.boardType);
    fieldPrint_f(dump, "revisionCode", "%X h\r\n", page.revisionCode);
    macPrint_f(dump, "macAddress1", page.macAddress1);
    macPrint_f(dump, "macAddress2", page.macAddress2);
    fieldPrint_f(dump, "reservedFuture", "%X h\r\n", page.reservedFuture);
    fieldPrint_f(dump, "personalityCheck", "%X h\r\n", page.personalityCheck);
    fieldPrint_f(dump, "hwModLevel", "%X h\r\n", page.hwModLevel);
}

void deviceDump_f(const ppromDumpT &dump, oneWireLineT *line, uint32_t number,
                  const oneWireRomT &rom)
{
    uint8_t bytes[PPROM_PAGE_SIZE]{};
    uint32_t pageIndex = 0;
    line->pageBuffer.fill(0);
    const uint32_t status = PpromPageRead(line, rom, &pageIndex, bytes);
    print_f(dump, " PPROM %u ReadPersonality: result = %u (%s), writtenPage = %u\r\n", number,
            status, resultText_f(status), pageIndex);
    pagesPrint_f(dump, line->pageBuffer.data());
    if (status != PPROM_SUCCESS)
        return;
    ppromPageT page{};
    PpromPageDecode(bytes, &page);
    pageFieldsPrint_f(dump, page);
}

void sectionDump_f(const ppromDumpT &dump, oneWireLineT *line, const char *title,
                   uint8_t select)
{
    dump.output(dump.context, title);
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, select);
    dump.output(dump.context, "\r\n Testing for PPROM presence pulse... ");
    dump.output(dump.context, OneWireReset(line) ? "found\r\n" : "not found\r\n");
    BoardDelayMicroseconds(PRESENCE_SETTLE_US);
    oneWireRomT roms[ONE_WIRE_SEARCH_PASSES]{};
    uint32_t count = 0;
    const uint32_t status = OneWireSearch(TRUE, line, &count, roms);
    print_f(dump, " ReadSernums: result = %u (%s), count = %u\r\n", status, resultText_f(status),
            count);
    for (uint32_t index = 0; index < count; index++) {
        const oneWireRomT &rom = roms[index];
        print_f(dump, " PPROM %u: serial number = %X%X%X%X%X%Xh = ", index, rom[1], rom[2],
                rom[3], rom[4], rom[5], rom[6]);
        dump.output(dump.context, (std::to_string(OneWireRomSerial(rom)) + "\r\n").c_str());
    }
    for (uint32_t index = 0; index < count; index++)
        deviceDump_f(dump, line, index, roms[index]);
}

template <size_t size>
void textPrint_f(const ppromDumpT &dump, const char *name, const std::array<char, size> &text)
{
    fieldPrint_f(dump, name, "%.*s\r\n", static_cast<int>(strnlen(text.data(), size)),
                 text.data());
}

}  // namespace

void PpromImageDump(const uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE], ppromOutputT output,
                    void *context)
{
    const ppromDumpT dump{output, context};
    boardPersonalityImageT fields{};
    BoardPersonalityDecode(image, &fields);
    fieldPrint_f(dump, "version", "%u d\r\n", fields.version);
    fieldPrint_f(dump, "magic", "%X h\r\n", fields.magic);
    textPrint_f(dump, "serialNumber", fields.serialNumber);
    fieldPrint_f(dump, "manufacturerId", "%u d\r\n", fields.manufacturerId);
    fieldPrint_f(dump, "manufacturedYear", "%u d\r\n", fields.manufacturedYear);
    fieldPrint_f(dump, "manufacturedMonth", "%u d\r\n", fields.manufacturedMonth);
    fieldPrint_f(dump, "boardType", "%u d\r\n", fields.boardType);
    fieldPrint_f(dump, "pcbRevision", "%X h\r\n", fields.pcbRevision);
    macPrint_f(dump, "macAddress", fields.macAddress);
    textPrint_f(dump, "bomRevPcb", fields.bomRevPcb);
    textPrint_f(dump, "bomRevMain", fields.bomRevMain);
    for (uint32_t index = 0; index < BOARD_PERSONALITY_PARTS; index++) {
        const std::string name = "part " + std::to_string(index);
        textPrint_f(dump, (name + " name").c_str(), fields.part[index].name);
        textPrint_f(dump, (name + " rev").c_str(), fields.part[index].revision);
    }
    fieldPrint_f(dump, "oemIdentifier", "%X h\r\n", fields.oemIdentifier);
    textPrint_f(dump, "fisNumber", fields.fisNumber);
    fieldPrint_f(dump, "checksum", "%X h %s\r\n", fields.checksum,
                 fields.checksum == BoardPersonalityChecksum(image) ? "OK" : "not OK");
    fieldPrint_f(dump, "hwModLevel", "%X h\r\n", fields.hwModLevel);
}

void PpromDiagnosticDump(ppromOutputT output, void *context)
{
    const ppromDumpT dump{output, context};
    oneWireLineT *line = OneWireMainLine();
    std::lock_guard<std::recursive_mutex> guard(line->lock);
    sectionDump_f(dump, line, "Reading Vornak main board PPROM...\r\n", BOARD_PLD_PPROM_SELECT_MAIN);
    sectionDump_f(dump, line, "Reading Vornak left PSU PPROM...\r\n",
                  BOARD_PLD_PPROM_SELECT_PSU_LEFT);
    sectionDump_f(dump, line, "Reading Vornak right PSU PPROM...\r\n",
                  BOARD_PLD_PPROM_SELECT_PSU_RIGHT);
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_MAIN);
}
