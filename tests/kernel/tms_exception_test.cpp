// The exception handler's own rules, without a unit: the class of each
// code, the restart cause of each reason word, core-file names and their
// text line, which names the log may make the monitor delete, and the core
// dump's layout and bounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tms_core_file_int.h"
#include "tms_exception.h"
#include "utl_wire.h"

namespace {

struct classCaseT {
    uint32_t code;
    uint32_t exceptionClass;
    uint32_t type;
};

TEST(TmsExceptionClass, EachCodeRangeHasItsClassAndType)
{
    const classCaseT cases[] = {
        {0x0, 3, 0x0},
        {OS_EXCEPTION_CODE_DATA_ACCESS, 3, 0x300},
        {0xFFFF, 3, 0xFFFF},
        {0x10000, 4, 0},
        {0x1ABCD, 4, 0xABCD},
        {0x20000, 0, 0},
        {0x2000D, 0, 13},
        {0x27FFF, 0, 0x7FFF},
        {0x28000, 1, 0},
        {0x28005, 1, 5},
        {0x2FFFF, 1, 0x7FFF},
        {0x30000, 6, 0},
        {OS_EXCEPTION_ENDED | 9, 2, 9},
        {0xDEADFFFF, 2, 0xFFFF},
        {0xDEAE0001, 6, 1},
        {0xFFFFFFFF, 6, 0xFFFF},
    };
    for (const classCaseT &c : cases) {
        uint32_t exceptionClass = 99;
        uint32_t type = 99;
        TmsExceptionClassify(c.code, &exceptionClass, &type);
        EXPECT_EQ(exceptionClass, c.exceptionClass) << std::hex << c.code;
        EXPECT_EQ(type, c.type) << std::hex << c.code;
    }
}

TEST(TmsExceptionClass, RestartCauseOfEachReasonWord)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0xCF8943DB, 4}, {0xEF53926B, 4}, {0xA2743BFD, 2}, {0xAE6721FC, 3},
        {0x37CEA59A, 6}, {0x768BED2F, 7}, {0, 1},          {0x12345678, 1},
    };
    for (const auto &[reason, cause] : cases)
        EXPECT_EQ(TmsRestartCauseOf(reason), cause) << std::hex << reason;
}

bootRecordT release(uint32_t kind, uint32_t build = 45)
{
    bootRecordT record{};
    record.major = 1;
    record.minor = 2;
    record.maintenance = 3;
    record.build = build;
    record.kind = kind;
    record.built = {0, 18, 28, 0, 12, 16, 0, 2025, 2};
    return record;
}

std::string stem(const char *addressSpace, uint32_t nextSlot, const bootRecordT &record)
{
    char text[TMS_CORE_NAME_SIZE];
    TmsCoreFileStemForm(addressSpace, nextSlot, &record, text);
    return text;
}

// Slot index and numbers in their widths, the letter of alpha and beta,
// the name lower-cased and reduced to [a-z0-9_].
TEST(TmsCoreFileName, StemOfNameSlotAndRelease)
{
    EXPECT_EQ(stem("Quillon", 2, release(1)), "quillon01123b45");
    EXPECT_EQ(stem("Quillon", 1, release(0, 7)), "quillon00123a07");
    EXPECT_EQ(stem("Quillon", 100, release(2)), "quillon9912345");
    EXPECT_EQ(stem("Thread_Monitor", 13, release(1)), "thread_monitor12123b45");
    EXPECT_EQ(stem("../a b:c*", 2, release(1)), "___a_b_c_01123b45");
    EXPECT_EQ(stem("", 2, release(1)), "unknown01123b45");
    // Every stem the monitor makes is one it may delete again.
    for (const char *name : {"Quillon", "Thread_Monitor", "../a b:c*", "X"}) {
        for (const uint32_t kind : {0u, 1u, 2u})
            EXPECT_TRUE(TmsCoreFileNameIsOurs((stem(name, 37, release(kind)) + ".zip").c_str()))
                << name << kind;
    }
}

TEST(TmsCoreFileName, OnlyTheMonitorsOwnNamesMayBeDeleted)
{
    const char *refused[] = {
        "prefer.ins",
        "exception.log",
        "quillon00123b45.core",
        "quillon00123b45",
        "flash:/quillon00123b45.zip",
        "../quillon00123b45.zip",
        "dir/quillon00123b45.zip",
        "Quillon00123b45.zip",
        "quillon00123c45.zip",
        "quillon0012b45.zip",
        "00123b45.zip",
        "quillon00123b4.zip",
        "quillon00123b45.ZIP",
        "quillon*0123b45.zip",
        "averyveryverylongnamex00123b45.zip",
        "",
    };
    for (const char *name : refused)
        EXPECT_FALSE(TmsCoreFileNameIsOurs(name)) << name;
    for (const char *name : {"quillon00123b45.zip", "quillon9912345.zip", "a0000000.zip"})
        EXPECT_TRUE(TmsCoreFileNameIsOurs(name)) << name;
}

TEST(TmsCoreFileName, TextLineNamesMemberThreadClassTypeAndBuild)
{
    const bootRecordT record = release(1);
    char text[TMS_CORE_TEXT_MAX + 1];
    const uint32_t length =
        TmsCoreFileTextForm("quillon00123b45.core", "main_thread", 3, 0x300, &record, text);
    const std::string line = text;
    EXPECT_EQ(length, line.size());
    EXPECT_EQ(line.rfind("quillon00123b45.core main_thread class: 3 type: 768 build: ", 0), 0u)
        << line;
    EXPECT_NE(line.find("2025"), std::string::npos) << line;
    EXPECT_NE(line.find("18:28:00"), std::string::npos) << line;
    EXPECT_EQ(line.back(), ' ') << line;  // the empty closing string
    // The longest names still give a line of at most 127 characters.
    const std::string thread(35, 't');
    EXPECT_LE(TmsCoreFileTextForm("averyverylongnamesss00123b45.core", thread.c_str(), 4294967295u,
                                  4294967295u, &record, text),
              TMS_CORE_TEXT_MAX);
}

TEST(TmsRegionHeader, BigEndianImageRoundTrips)
{
    tmsRegionHeaderT header{0x01020304, 3, 0x300, "main_thread", "Quillon"};
    uint8_t bytes[TMS_REGION_HEADER_SIZE];
    std::memset(bytes, 0xEE, sizeof bytes);
    TmsRegionHeaderEncode(&header, bytes);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[3], 0x04);
    EXPECT_EQ(UtlWireGetU32(bytes + 8), 0x300u);
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes + 12), "main_thread");
    EXPECT_STREQ(reinterpret_cast<const char *>(bytes + 48), "Quillon");
    EXPECT_EQ(bytes[71], 0);
    // Names without a NUL in the image are cut at their fields.
    std::memset(bytes + 12, 'x', 36);
    tmsRegionHeaderT back{};
    TmsRegionHeaderDecode(bytes, &back);
    EXPECT_EQ(back.dumpSize, 0x01020304u);
    EXPECT_EQ(std::string(back.threadName), std::string(35, 'x'));
    EXPECT_STREQ(back.addressSpaceName, "Quillon");
}

// Only archives made for writing are written; nothing is sent for another
// mode or the invalid handle.
TEST(TmsArchive, WrongModeAndInvalidHandleAreRefused)
{
    tmsArchiveHandleT handle{TMS_ARCHIVE_HANDLE_KIND, reinterpret_cast<void *>(1), 1};
    EXPECT_EQ(TmsArchiveOpen("flash:/x.zip", 1, &handle), uint32_t{TMS_ARCHIVE_WRONG_MODE});
    EXPECT_EQ(handle.archive, nullptr);
    EXPECT_EQ(handle.mode, 0u);
    const uint8_t data[1] = {};
    EXPECT_EQ(TmsArchiveMemberOpen(handle, "x.core", nullptr), uint32_t{TMS_ARCHIVE_WRONG_MODE});
    EXPECT_EQ(TmsArchiveMemberWrite(handle, data, 1), uint32_t{TMS_ARCHIVE_WRONG_MODE});
    EXPECT_EQ(TmsArchiveMemberClose(handle), uint32_t{TMS_ARCHIVE_WRONG_MODE});
    EXPECT_EQ(TmsArchiveClose(handle, nullptr), uint32_t{TMS_ARCHIVE_WRONG_MODE});
}

// ------------------------------------------------------------ core dump

constexpr uint32_t headerSize = 84;
constexpr uint32_t threadFixed = 48;

struct dumpFixture {
    osExceptionReportT report{};
    std::vector<tmsDumpThreadT> others{{101, "other_one"}, {102, "other_two"}};
    // Memory the dump reads back from this process.
    uint8_t memory[256];

    dumpFixture()
    {
        report.reportKind = OS_EXCEPTION_REPORT_FAULT;
        report.addressSpaceId = static_cast<uint32_t>(getpid());
        std::strcpy(report.addressSpaceName, "Quillon");
        report.taskUniqueId = 100;
        std::strcpy(report.taskName, "faulting");
        report.code = OS_EXCEPTION_CODE_DATA_ACCESS;
        report.address = 0x1234;
        report.registerCount = 3;
        report.registers[0] = 0x1111;
        report.registers[1] = 0x2222;
        report.registers[2] = 0x3333;
        for (size_t index = 0; index < sizeof memory; ++index)
            memory[index] = static_cast<uint8_t>(index);
    }
    tmsDumpRequestT Request(bool withRange)
    {
        const auto start = reinterpret_cast<uint64_t>(memory);
        return {&report, 3, 0x300, others, withRange ? start : 0,
                withRange ? start + sizeof memory : 0};
    }
};

TEST(TmsCoreDump, HeaderThreadsWithRegistersOnlyForTheFaultingOneThenTheRange)
{
    dumpFixture fixture;
    std::vector<uint8_t> area(4096, 0xEE);
    const tmsDumpRequestT request = fixture.Request(true);
    const uint32_t size = TmsCoreDumpBuild(&request, area);
    const uint32_t threads = 3 * threadFixed + 3 * 8;
    ASSERT_EQ(size, headerSize + threads + sizeof fixture.memory);
    const uint8_t *at = area.data();
    EXPECT_EQ(UtlWireGetU32(at), 0x51434F52u);
    EXPECT_EQ(UtlWireGetU32(at + 8), 3u);
    EXPECT_EQ(UtlWireGetU32(at + 16), 0x300u);
    EXPECT_STREQ(reinterpret_cast<const char *>(at + 28), "Quillon");
    EXPECT_EQ(UtlWireGetU64(at + 52), 0x1234u);
    EXPECT_EQ(UtlWireGetU32(at + 60), 3u);
    EXPECT_EQ(UtlWireGetU32(at + 64), uint32_t{TMS_DUMP_MEMORY_RANGE});
    EXPECT_EQ(UtlWireGetU64(at + 76), sizeof fixture.memory);
    const uint8_t *thread = at + headerSize;
    EXPECT_EQ(UtlWireGetU32(thread), 100u);
    EXPECT_STREQ(reinterpret_cast<const char *>(thread + 4), "faulting");
    EXPECT_EQ(UtlWireGetU32(thread + 44), 3u);
    EXPECT_EQ(UtlWireGetU64(thread + threadFixed + 16), 0x3333u);
    thread += threadFixed + 3 * 8;
    EXPECT_EQ(UtlWireGetU32(thread), 101u);
    EXPECT_EQ(UtlWireGetU32(thread + 44), 0u);
    EXPECT_EQ(UtlWireGetU32(thread + threadFixed), 102u);
    EXPECT_EQ(std::memcmp(at + headerSize + threads, fixture.memory, sizeof fixture.memory), 0);
}

TEST(TmsCoreDump, BoundedByTheAreaAndWithoutMemoryWhenItCannotBeRead)
{
    dumpFixture fixture;
    // The range is cut at the area's end.
    const uint32_t threads = 3 * threadFixed + 3 * 8;
    std::vector<uint8_t> area(headerSize + threads + 100);
    tmsDumpRequestT request = fixture.Request(true);
    EXPECT_EQ(TmsCoreDumpBuild(&request, area), area.size());
    EXPECT_EQ(UtlWireGetU64(area.data() + 76), 100u);

    // Threads that do not fit are left out; the range takes what is left.
    std::vector<uint8_t> small(headerSize + threadFixed + 3 * 8 + 10);
    EXPECT_EQ(TmsCoreDumpBuild(&request, small), small.size());
    EXPECT_EQ(UtlWireGetU32(small.data() + 60), 1u);
    EXPECT_EQ(UtlWireGetU64(small.data() + 76), 10u);

    // A process whose memory cannot be read: registers only, memory mode none.
    fixture.report.addressSpaceId = 0x7FFFFFF0;
    request = fixture.Request(true);
    std::vector<uint8_t> large(4096);
    EXPECT_EQ(TmsCoreDumpBuild(&request, large), headerSize + threads);
    EXPECT_EQ(UtlWireGetU32(large.data() + 64), uint32_t{TMS_DUMP_MEMORY_NONE});
    EXPECT_EQ(UtlWireGetU64(large.data() + 76), 0u);

    // No room even for the header: nothing.
    std::vector<uint8_t> tiny(headerSize - 1);
    EXPECT_EQ(TmsCoreDumpBuild(&request, tiny), 0u);
}

}  // namespace
