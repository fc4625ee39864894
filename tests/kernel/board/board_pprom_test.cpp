// The PPROM pages on the 1-Wire line model (the one-page-with-magic rule,
// the check word, the add-only page write), the personality read, the
// conversions of pages and images into the personality record, and the
// diagnostic dump.
#include <gtest/gtest.h>

#include <cstring>

#include "board_pprom_test_line.h"
#include "utl_wire.h"

namespace {

using Pprom = PpromLineTest;

ppromPageT PageMake(uint16_t boardType, uint16_t revisionCode, uint8_t manufactDate)
{
    ppromPageT page{};
    page.magicNumber = PPROM_PAGE_MAGIC;
    page.oemCode = 0x1234;
    page.manufactId = 7;
    page.manufactDate = manufactDate;
    page.boardType = boardType;
    page.revisionCode = revisionCode;
    page.macAddress1 = {0x02, 1, 2, 3, 4, 5};
    page.macAddress2 = {0x02, 1, 2, 3, 4, 6};
    page.reservedFuture = 0xFFFFFFFF;
    page.hwModLevel = 0xFFF8;
    return page;
}

// Encodes the page with its check word into the file's page at index.
void PagePut(std::vector<uint8_t> &contents, uint32_t index, const ppromPageT &page)
{
    uint8_t *bytes = PageOf(contents, index);
    PpromPageEncode(page, bytes);
    UtlWirePutU16(bytes + 28, PpromPageCheckCompute(bytes));
}

TEST_F(Pprom, PageReadKeepsToTheOnePageWithTheMagic)
{
    Provision(255, "1000");
    const std::vector<uint8_t> provisioned = FileRead();
    struct caseT {
        const char *name;
        void (*change)(std::vector<uint8_t> &contents);
        uint32_t status;
        uint32_t index;
    };
    const caseT cases[] = {
        {"as provisioned", [](std::vector<uint8_t> &) {}, PPROM_SUCCESS, 0},
        {"two pages with the magic",
         [](std::vector<uint8_t> &c) { std::memcpy(PageOf(c, 2), PageOf(c, 0), PPROM_PAGE_SIZE); },
         PPROM_PAGE_MANY_MAGIC, 0},
        {"no page with the magic", [](std::vector<uint8_t> &c) { PageOf(c, 0)[0] = 0; },
         PPROM_PAGE_NO_MAGIC, 0},
        {"a wrong check word", [](std::vector<uint8_t> &c) { PageOf(c, 0)[29] ^= 1; },
         PPROM_PAGE_BAD_CHECK, 0},
        {"the page moved to index 3",
         [](std::vector<uint8_t> &c) {
             std::memcpy(PageOf(c, 3), PageOf(c, 0), PPROM_PAGE_SIZE);
             std::memset(PageOf(c, 0), 0, 4);
         },
         PPROM_SUCCESS, 3},
    };
    for (const caseT &entry : cases) {
        SCOPED_TRACE(entry.name);
        std::vector<uint8_t> contents = provisioned;
        entry.change(contents);
        FileWrite(contents);
        uint8_t page[PPROM_PAGE_SIZE]{};
        uint32_t index = 99;
        EXPECT_EQ(PpromPageRead(OneWireMainLine(), RomOf(), &index, page), entry.status);
        if (entry.status == PPROM_SUCCESS) {
            EXPECT_EQ(index, entry.index);
            EXPECT_EQ(0, std::memcmp(page, PageOf(contents, entry.index), PPROM_PAGE_SIZE));
        }
    }
    const oneWireRomT rom = RomOf();
    std::filesystem::remove(Path());
    uint8_t page[PPROM_PAGE_SIZE]{};
    uint32_t index = 0;
    EXPECT_EQ(PpromPageRead(OneWireMainLine(), rom, &index, page), PPROM_PAGE_NO_PRESENCE);
}

TEST_F(Pprom, PageWriteProgramsTheNewPageAndRetiresTheEarlierOnes)
{
    Provision(255, "31337");
    std::vector<uint8_t> expected = FileRead();
    uint8_t page[PPROM_PAGE_SIZE];
    PpromPageEncode(PageMake(270, 2, 0x1B), page);
    UtlWirePutU16(page + 28, PpromPageCheckCompute(page));
    // The page goes where the memory is still erased.
    ASSERT_EQ(PpromPageWrite(OneWireMainLine(), RomOf(), 2, page), PPROM_SUCCESS);
    std::memcpy(PageOf(expected, 2), page, PPROM_PAGE_SIZE);
    std::memset(PageOf(expected, 0), 0, 4);
    std::memset(PageOf(expected, 1), 0, 4);
    EXPECT_EQ(FileRead(), expected);

    uint8_t read[PPROM_PAGE_SIZE]{};
    uint32_t index = 0;
    ASSERT_EQ(PpromPageRead(OneWireMainLine(), RomOf(), &index, read), PPROM_SUCCESS);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(0, std::memcmp(read, page, PPROM_PAGE_SIZE));
    EXPECT_EQ(PpromPageWrite(OneWireMainLine(), RomOf(), 4, page), PPROM_PAGE_BAD_INDEX);
}

TEST(PpromPage, RevisionAndManufactureDecode)
{
    struct caseT {
        uint16_t revisionCode;
        uint8_t manufactDate;
        uint32_t flag;
        uint32_t revision;
        uint32_t year;
        uint32_t month;
    };
    const caseT cases[] = {
        {0x0000, 0x00, 0, 1, 0, 0},     {0x000F, 0xFF, 0, 16, 0, 0},
        {0x0010, 0x3B, 0, 0, 2006, 4},  {0x8007, 0xB0, 1, 8, 1995, 12},
        {0x8008, 0xC5, 1, 0, 2000, 0},  {0x8000, 0x01, 1, 1, 1996, 1},
    };
    oneWireRomT rom{};
    rom[ONE_WIRE_ROM_FAMILY] = ONE_WIRE_FAMILY_PPROM;
    rom[1] = 0x01;  // serial 2^40
    for (const caseT &entry : cases) {
        SCOPED_TRACE(entry.revisionCode);
        boardPersonalityRecordT record{};
        ASSERT_TRUE(PpromPageToPersonality(PageMake(212, entry.revisionCode, entry.manufactDate),
                                           rom, &record));
        EXPECT_EQ(record.revisionFlag, entry.flag);
        EXPECT_EQ(record.revisionNumber, entry.revision);
        EXPECT_EQ(record.year, entry.year);
        EXPECT_EQ(record.month, entry.month);
        EXPECT_STREQ(record.serialNumber.data(), "1099511627776");
        EXPECT_EQ(record.modificationLevel, 3u);
        EXPECT_EQ(record.source, BOARD_PERSONALITY_FROM_PPROM);
        EXPECT_EQ(record.oemCode, 0x1234u);
        EXPECT_EQ(record.macAddress2[5], 6);
    }
    ppromPageT blank = PageMake(212, 0, 0);
    blank.magicNumber = 0;
    boardPersonalityRecordT record{};
    EXPECT_FALSE(PpromPageToPersonality(blank, rom, &record));
}

TEST_F(Pprom, PersonalityReadSkipsAnInvalidRevisionAndOtherFamilies)
{
    boardPersonalityRecordT record{};
    EXPECT_EQ(PpromPersonalityRead(0, &record), PPROM_NO_DEVICE);

    Provision(264, "20061");
    ASSERT_EQ(PpromPersonalityRead(0, &record), PPROM_SUCCESS);
    EXPECT_EQ(record.boardType, 264u);
    EXPECT_EQ(record.revisionNumber, 1u);
    EXPECT_STREQ(record.serialNumber.data(), "20061");

    std::vector<uint8_t> contents = FileRead();
    PagePut(contents, 0, PageMake(264, 0x8008, 0x3B));
    FileWrite(contents);
    EXPECT_EQ(PpromPersonalityRead(0, &record), PPROM_NONE_MATCHED);

    // A device of another family is found with the filter skipped; its
    // page cannot be read, so nothing matches.
    contents = FileRead();
    PagePut(contents, 0, PageMake(264, 0, 0x3B));
    contents[0] = 0x2D;
    contents[7] = OneWireCrc8(contents.data(), 7);
    FileWrite(contents);
    oneWireRomT roms[ONE_WIRE_SEARCH_PASSES]{};
    uint32_t count = 0;
    ASSERT_EQ(OneWireSearch(TRUE, OneWireMainLine(), &count, roms), ONE_WIRE_SUCCESS);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(roms[0][ONE_WIRE_ROM_FAMILY], 0x2D);
    uint8_t page[PPROM_PAGE_SIZE];
    uint32_t index = 0;
    EXPECT_EQ(PpromPageRead(OneWireMainLine(), roms[0], &index, page), PPROM_PAGE_READ_FAILED);
    EXPECT_EQ(PpromPersonalityRead(0, &record), PPROM_NONE_MATCHED);
}

boardPersonalityRecordT RecordMake()
{
    boardPersonalityRecordT record{};
    record.boardType = 272;
    record.revisionFlag = 1;
    record.revisionNumber = 3;
    record.modificationLevel = 2;
    std::strcpy(record.bomRevisionMain.data(), "A1");
    std::strcpy(record.bomRevisionPcb.data(), "B");
    std::strcpy(record.partNames[0].data(), "CPU0");
    std::strcpy(record.partRevisions[15].data(), "r2");
    record.oemCode = 0xBEEF;
    std::strcpy(record.serialNumber.data(), "VUB-0123456789ABCDE");
    std::strcpy(record.fisNumber.data(), "FIS-1234567");
    record.macAddress1 = {0x02, 0, 0, 0, 0, 9};
    record.manufacturer = 200;
    record.year = 2026;
    record.month = 12;
    record.source = BOARD_PERSONALITY_FROM_IMAGE;
    record.imageVersion = 1;
    return record;
}

bool RecordsEqual(const boardPersonalityRecordT &left, const boardPersonalityRecordT &right)
{
    uint8_t leftPacked[BOARD_PERSONALITY_RECORD_SIZE];
    uint8_t rightPacked[BOARD_PERSONALITY_RECORD_SIZE];
    BoardPersonalityRecordPack(left, leftPacked);
    BoardPersonalityRecordPack(right, rightPacked);
    return std::memcmp(leftPacked, rightPacked, sizeof leftPacked) == 0;
}

TEST(PpromImage, RecordSurvivesTheImageAndABadChecksumIsRejected)
{
    const boardPersonalityRecordT record = RecordMake();
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
    ASSERT_TRUE(PpromPersonalityToImage(record, image));
    EXPECT_EQ(UtlWireGetU16(image + 254), 0xFFFC);
    EXPECT_EQ(UtlWireGetU16(image + 28), 0x8002);
    boardPersonalityRecordT back{};
    ASSERT_TRUE(PpromImageToPersonality(image, &back));
    EXPECT_TRUE(RecordsEqual(back, record));

    for (const int delta : {1, -1}) {
        uint8_t damaged[BOARD_PERSONALITY_IMAGE_SIZE];
        std::memcpy(damaged, image, sizeof damaged);
        UtlWirePutU16(damaged + 252, static_cast<uint16_t>(UtlWireGetU16(image + 252) + delta));
        EXPECT_FALSE(PpromImageToPersonality(damaged, &back));
        EXPECT_EQ(back.boardType, 0u);
    }
    uint8_t lateMonth[BOARD_PERSONALITY_IMAGE_SIZE];
    std::memcpy(lateMonth, image, sizeof lateMonth);
    lateMonth[24] = 13;
    UtlWirePutU16(lateMonth + 252, BoardPersonalityChecksum(lateMonth));
    EXPECT_FALSE(PpromImageToPersonality(lateMonth, &back));
}

TEST(PpromImage, RecordsTheImageCannotHoldAreRefused)
{
    struct caseT {
        const char *name;
        void (*change)(boardPersonalityRecordT *record);
    };
    const caseT cases[] = {
        {"year before 2000", [](boardPersonalityRecordT *r) { r->year = 1999; }},
        {"year past 2255", [](boardPersonalityRecordT *r) { r->year = 2256; }},
        {"month 13", [](boardPersonalityRecordT *r) { r->month = 13; }},
        {"manufacturer 256", [](boardPersonalityRecordT *r) { r->manufacturer = 256; }},
        {"second MAC address", [](boardPersonalityRecordT *r) { r->macAddress2[0] = 1; }},
        {"OEM code 0x10000", [](boardPersonalityRecordT *r) { r->oemCode = 0x10000; }},
        {"level 17", [](boardPersonalityRecordT *r) { r->modificationLevel = 17; }},
        {"FIS number of 12", [](boardPersonalityRecordT *r) { r->fisNumber.fill('7'); }},
        {"part name of 5", [](boardPersonalityRecordT *r) { std::strcpy(r->partNames[3].data(), "ABCDE"); }},
    };
    for (const caseT &entry : cases) {
        SCOPED_TRACE(entry.name);
        boardPersonalityRecordT record = RecordMake();
        entry.change(&record);
        uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
        EXPECT_FALSE(PpromPersonalityToImage(record, image));
    }
}

TEST(PpromRecord, PacksAtItsOffsets)
{
    const boardPersonalityRecordT record = RecordMake();
    uint8_t packed[BOARD_PERSONALITY_RECORD_SIZE];
    BoardPersonalityRecordPack(record, packed);
    EXPECT_EQ(UtlWireGetU32(packed + 0), 272u);
    EXPECT_STREQ(reinterpret_cast<const char *>(packed + 16), "A1");
    EXPECT_STREQ(reinterpret_cast<const char *>(packed + 22), "CPU0");
    EXPECT_STREQ(reinterpret_cast<const char *>(packed + 22 + 15 * 10 + 5), "r2");
    EXPECT_EQ(UtlWireGetU32(packed + 184), 0xBEEFu);
    EXPECT_STREQ(reinterpret_cast<const char *>(packed + 188), "VUB-0123456789ABCDE");
    EXPECT_STREQ(reinterpret_cast<const char *>(packed + 208), "FIS-1234567");
    EXPECT_EQ(packed[225], 9);
    EXPECT_EQ(UtlWireGetU32(packed + 236), 2026u);
    EXPECT_EQ(UtlWireGetU32(packed + 248), 1u);
}

void TextAppend(void *context, const char *text)
{
    *static_cast<std::string *>(context) += text;
}

TEST_F(Pprom, DiagnosticDumpReportsEachMemoryAndLeavesTheMainSelected)
{
    Provision(255, "305419896");
    Provision(212, "1", BOARD_PPROM_PSU_RIGHT);
    BoardPageAttach()->psu[1].present.store(1);
    std::string text;
    PpromDiagnosticDump(TextAppend, &text);

    const size_t main = text.find("Reading Vornak main board PPROM...\r\n");
    const size_t left = text.find("Reading Vornak left PSU PPROM...\r\n");
    const size_t right = text.find("Reading Vornak right PSU PPROM...\r\n");
    ASSERT_EQ(main, 0u);
    ASSERT_NE(left, std::string::npos);
    ASSERT_NE(right, std::string::npos);
    const std::string mainPart = text.substr(main, left - main);
    const std::string leftPart = text.substr(left, right - left);
    const std::string rightPart = text.substr(right);

    EXPECT_NE(mainPart.find("\r\n Testing for PPROM presence pulse... found\r\n"),
              std::string::npos);
    EXPECT_NE(mainPart.find(" ReadSernums: result = 0 (success), count = 1\r\n"),
              std::string::npos);
    // 305419896 is 0x12345678.
    EXPECT_NE(mainPart.find(" PPROM 0: serial number = 0012345678h = 305419896\r\n"),
              std::string::npos);
    EXPECT_NE(mainPart.find(" PPROM 0 ReadPersonality: result = 0 (success), writtenPage = 0\r\n"),
              std::string::npos);
    EXPECT_NE(mainPart.find(" Device page 0...\r\n 50 50 52 4F 0 0 0 0 0 FF 0 0 0 0 0 0\r\n"),
              std::string::npos);
    EXPECT_NE(mainPart.find(" Device page 3...\r\n"), std::string::npos);
    EXPECT_NE(mainPart.find("  magicNumber ....... 5050524F h\r\n"), std::string::npos);
    EXPECT_NE(mainPart.find("  boardType ......... 255 d\r\n"), std::string::npos);
    EXPECT_NE(mainPart.find("  hwModLevel ........ FFFF h\r\n"), std::string::npos);

    EXPECT_NE(leftPart.find("presence pulse... not found\r\n"), std::string::npos);
    EXPECT_NE(leftPart.find(" ReadSernums: result = 6 (failure), count = 0\r\n"),
              std::string::npos);
    EXPECT_NE(rightPart.find("presence pulse... found\r\n"), std::string::npos);
    EXPECT_NE(rightPart.find("  boardType ......... 212 d\r\n"), std::string::npos);
    EXPECT_EQ(BoardBusRead8(BOARD_PLD_PPROM_SELECT), BOARD_PLD_PPROM_SELECT_MAIN);
}

TEST(PpromImage, DumpPrintsTheFieldsAndJudgesTheChecksum)
{
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
    ASSERT_TRUE(PpromPersonalityToImage(RecordMake(), image));
    std::string text;
    PpromImageDump(image, TextAppend, &text);
    for (const char *line :
         {"  version ........... 1 d\r\n", "  serialNumber ...... VUB-0123456789ABCDE\r\n",
          "  boardType ......... 272 d\r\n", "  part 0 name ....... CPU0\r\n",
          "  hwModLevel ........ FFFC h\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_NE(text.find(" h OK\r\n"), std::string::npos);
    image[100] ^= 1;
    text.clear();
    PpromImageDump(image, TextAppend, &text);
    EXPECT_NE(text.find(" h not OK\r\n"), std::string::npos);
}

}  // namespace
