// File distribution across the stack on the file server's real flash: this
// unit (host 3) enabled for stacking, and the records of other units
// installed in its database as they would arrive. The boot script that is
// kept equal, the transfer that writes a file only whole and checked, the
// files this unit gives away, the fragment sets, and the stack-wide copy's
// checks and timers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "shim_filestk_int.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "utl_crc.h"
#include "utlprint.h"
#include "utltimerint.h"
#include "vlan.h"

namespace {

constexpr uint32_t OWN = 3;
constexpr uint32_t PEER = 7;
constexpr uint32_t OTHER = 9;
constexpr uint32_t VID = 4000;
constexpr uint32_t CONSOLE = 16;
constexpr uint32_t SESSION = OWN << 8 | CONSOLE;
constexpr char BOOT[] = "flash:/boot.cfg";

const utlDateTimeT EARLIER{0, 10, 0, 0, 1, 1, 90, 1, UTL_DATE_TIME_KIND_DATE_TIME};  // 1990
const utlDateTimeT LATER{0, 10, 0, 0, 1, 1, 37, 5, UTL_DATE_TIME_KIND_DATE_TIME};    // 2037

std::string bootScript_f = BOOT;
bool bootScriptGet_f(char *buffer, uint32_t size)
{
    std::strncpy(buffer, bootScript_f.c_str(), size - 1);
    buffer[size - 1] = '\0';
    return true;
}

void drop_f(const stkInterfaceT *, const uint8_t *, uint32_t, const uint8_t *, uint32_t) {}

uint32_t crcOf_f(const std::string &bytes)
{
    uint32_t crc = UTL_CRC32_INITIAL;
    UtlCrc32Update(&crc, reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    return ~crc;
}

uint32_t bit_f(uint32_t host)
{
    return 1u << (host - 1);
}

class fileStkTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDeleteMatching("flash:/*.*", nullptr);
        FileIfaceDeleteMatching("nvs:/*.*", nullptr);
        utlPrintCaptureSet(true);
        stkMainInitialise();
        stkTraceFlags_g = 0;
        stkTranTestTransmitSet(drop_f);
        sysHostIdSet(OWN);
        stkMain_g.interface = stkMainInterfaceNew(vlanInterfaceId(VID));
        ASSERT_TRUE(stkMainEnable(0));
        for (uint32_t host : {PEER, OTHER}) {
            stkApiSetHostValid(host, 1);
            stkApiSetHostId(host, host);
        }
        bootScript_f = BOOT;
        fileStkBootScriptGetSet(bootScriptGet_f);
        utlPrintCaptureTake(CONSOLE);
    }
    void TearDown() override
    {
        fileStkBootScriptGetSet(nullptr);
        fileStkInitialise();
        if (stkMain_g.enabled != 0)
            stkMainDisable(0);
        stkMainDeleteInterface(0, vlanInterfaceId(VID));
        stkTranTestTransmitSet(nullptr);
        sysHostIdSet(0);
        utlPrintCaptureTake(CONSOLE);
        fileUnitTest::TearDown();
    }

    // A record of another unit installed as the database would install it.
    void Remote(uint32_t type, uint32_t id0, uint32_t id1, uint32_t host, const std::vector<uint8_t> &data)
    {
        stkSdrHeaderT header{};
        header.age = 1;
        header.type = static_cast<uint8_t>(type);
        header.id0 = id0;
        header.id1 = id1;
        header.host = host;
        header.sequence = STK_SDR_SEQUENCE_FIRST + static_cast<int32_t>(++sequence_);
        header.length = static_cast<uint16_t>(STK_SDR_HEADER_SIZE + data.size());
        ASSERT_NE(stkApiSdrAdd(type, id0, id1, &header, data.data(), static_cast<uint32_t>(data.size()), false),
                  nullptr);
    }
    static std::vector<uint8_t> InfoData(uint32_t host, const char *name, const std::string &bytes,
                                         const utlDateTimeT &when)
    {
        fileStkInfoT info{};
        info.host = host;
        std::strncpy(info.name, name, FILE_STK_NAME_MAX);
        info.fileDevice = FILE_DEVICE_FLASH;
        info.size = static_cast<uint32_t>(bytes.size());
        info.checksum = crcOf_f(bytes);
        info.dateTime = when;
        std::array<uint8_t, FILE_STK_INFO_SIZE> data{};
        fileStkInfoEncode(info, data);
        return {data.begin(), data.end()};
    }
    void Offer(const char *name, const std::string &bytes, const utlDateTimeT &when)
    {
        Remote(FILE_STK_INFO_TYPE, ++infoId_, 0, PEER, InfoData(PEER, name, bytes, when));
    }
    static std::vector<uint8_t> FragmentData(uint32_t requestId, uint32_t number, const std::string &bytes,
                                             uint32_t length, uint32_t target = OWN)
    {
        std::vector<uint8_t> data(FILE_STK_FRAGMENT_HEADER + bytes.size());
        fileStkFragmentT fragment{length, requestId, number, PEER, target, nullptr};
        fileStkFragmentEncode(fragment, std::span<uint8_t, FILE_STK_FRAGMENT_HEADER>(data.data(), 40));
        std::memcpy(data.data() + FILE_STK_FRAGMENT_HEADER, bytes.data(), bytes.size());
        return data;
    }
    // Fragment `number` of `bytes` as the source sends it.
    void Send(uint32_t requestId, const std::string &bytes, uint32_t number)
    {
        const std::string part = bytes.substr((number - 1) * 900, 900);
        Remote(FILE_STK_DATA_TYPE, requestId, number, PEER,
               FragmentData(requestId, number, part, static_cast<uint32_t>(part.size())));
    }
    static std::vector<stkSdrT *> Own(uint32_t type)
    {
        struct walkT {
            uint32_t type;
            std::vector<stkSdrT *> found;
        } walk{type, {}};
        stkApiSdrWalk(
            [](stkSdrT *record, uintptr_t argument) {
                auto *w = reinterpret_cast<walkT *>(argument);
                if (record->header.type == w->type && record->header.host == OWN &&
                    record->header.age < STK_SDR_MAX_AGE)
                    w->found.push_back(record);
                return false;
            },
            reinterpret_cast<uintptr_t>(&walk));
        return walk.found;
    }
    // The request this unit sent last, or 0.
    static uint32_t LastRequestId()
    {
        uint32_t id = 0;
        for (const stkSdrT *record : Own(FILE_STK_REQUEST_TYPE))
            id = std::max(id, record->header.id0);
        return id;
    }
    static size_t FragmentsOf(uint32_t requestId)
    {
        size_t count = 0;
        for (const stkSdrT *record : Own(FILE_STK_DATA_TYPE))
            count += record->header.id0 == requestId ? 1 : 0;
        return count;
    }
    static void Ticks(uint32_t queue, uint32_t count)
    {
        for (uint32_t tick = 0; tick < count; ++tick) {
            utlTimerTick(&utlTimerTickQueues_g[queue]);
            for (int pass = 0; pass < 1000; ++pass) {
                utlTimerProcess();
                if ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) == 0)
                    break;
            }
        }
    }
    static std::vector<std::string> FlashFiles()
    {
        std::vector<std::string> names;
        fileDirWalkT walk{};
        std::strcpy(walk.pattern, "flash:*.*");
        while (fileDirReadNext(&walk) == 0)
            names.emplace_back(walk.entryName);
        return names;
    }
    static std::string Shown() { return utlPrintCaptureTake(CONSOLE); }

    uint32_t sequence_ = 0;
    uint32_t infoId_ = 0;
};

TEST_F(fileStkTest, ChecksumIsZlibsCrc32OfTheFile)
{
    Make("flash:/crc.cfg", "123456789");
    uint32_t checksum = 0;
    ASSERT_TRUE(fileStkFileChecksum("flash:/crc.cfg", &checksum));
    EXPECT_EQ(checksum, 0xCBF43926u);
    Make("flash:/empty.cfg", "");
    ASSERT_TRUE(fileStkFileChecksum("flash:/empty.cfg", &checksum));
    EXPECT_EQ(checksum, 0u);
    EXPECT_FALSE(fileStkFileChecksum("flash:/none.cfg", &checksum));
}

// Only a copy of this unit's own boot script that differs and is newer is
// fetched; without a boot script nothing is.
TEST_F(fileStkTest, OnlyADifferentNewerCopyOfTheBootScriptIsRequested)
{
    const std::string local = "set system name=local\r\n";
    Make(BOOT, local);
    fileStkInfoT held{};
    ASSERT_TRUE(fileStkLocalInfo(BOOT, &held));
    const struct {
        const char *what;
        const char *bootScript;
        const char *name;
        std::string bytes;
        utlDateTimeT when;
        bool requested;
    } cases[] = {
        {"same size and checksum, later", BOOT, BOOT, local, LATER, false},
        {"same size and checksum, same date", BOOT, BOOT, local, held.dateTime, false},
        {"different, same date", BOOT, BOOT, "set system name=other\r\n!", held.dateTime, false},
        {"same size, other checksum, later", BOOT, BOOT, "set system name=LOCAL\r\n", LATER, true},
        {"different, later", BOOT, BOOT, "set system name=other\r\n!", LATER, true},
        {"not the boot script", BOOT, "flash:/other.cfg", "x", LATER, false},
        {"no boot script", "", BOOT, "set system name=other\r\n!", LATER, false},
    };
    for (const auto &c : cases) {
        fileStkInitialise();
        bootScript_f = c.bootScript;
        Offer(c.name, c.bytes, c.when);
        EXPECT_EQ(fileStkCounters_g.requestsSent, c.requested ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(Content(BOOT), local);
    // The file server here dates every file 1980-01-01, so an earlier copy
    // is compared against a local date of 2037.
    fileStkInfoT earlier{};
    ASSERT_EQ(fileStkInfoDecode(InfoData(PEER, BOOT, "set system name=other\r\n!", EARLIER), &earlier),
              fileStkDecodeT::OK);
    EXPECT_FALSE(fileStkIsNewFileBetter(earlier, held.size, LATER, held.checksum));
    EXPECT_TRUE(fileStkIsNewFileBetter(earlier, held.size, held.dateTime, held.checksum));
    // The request names the file and the unit asked for it.
    const stkSdrT *request = stkApiSdrFind(FILE_STK_REQUEST_TYPE, LastRequestId(), 0, OWN);
    ASSERT_NE(request, nullptr);
    fileStkRequestT wire{};
    ASSERT_EQ(fileStkRequestDecode({request->data, request->dataLength}, &wire), fileStkDecodeT::OK);
    EXPECT_EQ(wire.targetHost, PEER);
    EXPECT_STREQ(wire.name, BOOT);
    EXPECT_EQ(LastRequestId() >> 18, OWN);
}

// Fragments that do not fit the request are refused one by one; the file
// is written once every fragment is in, and only when it reads back as its
// source announced it.
TEST_F(fileStkTest, AFetchedFileReplacesTheOldOneOnlyWholeAndChecked)
{
    Make(BOOT, "old\r\n");
    const std::string bytes(1801, 'n');
    Offer(BOOT, bytes, LATER);
    const uint32_t id = LastRequestId();
    ASSERT_NE(id, 0u);
    const struct {
        const char *what;
        uint32_t number;
        std::string data;
        uint32_t length;
    } refused[] = {
        {"data length 0", 1, "", 0},
        {"data length 901", 1, std::string(900, 'x'), 901},
        {"length beyond the record", 1, std::string(10, 'x'), 11},
        {"fragment 0", 0, std::string(900, 'x'), 900},
        {"fragment 4 of 3", 4, std::string(1, 'x'), 1},
        {"short middle fragment", 2, std::string(899, 'x'), 899},
        {"last fragment too long", 3, std::string(2, 'x'), 2},
    };
    for (const auto &r : refused)
        Remote(FILE_STK_DATA_TYPE, id, 100 + r.number, PEER, FragmentData(id, r.number, r.data, r.length));
    Send(id, bytes, 1);
    // A duplicate with other bytes changes nothing.
    Remote(FILE_STK_DATA_TYPE, id, 201, PEER, FragmentData(id, 1, std::string(900, 'd'), 900));
    // A fragment for another unit is not this unit's.
    Remote(FILE_STK_DATA_TYPE, id, 202, PEER, FragmentData(id, 2, std::string(900, 'o'), 900, OTHER));
    Send(id, bytes, 3);
    EXPECT_EQ(Content(BOOT), "old\r\n") << "nothing is written before the last fragment";
    Send(id, bytes, 2);
    EXPECT_EQ(Content(BOOT), bytes);
    EXPECT_EQ(fileStkCounters_g.fragmentsReceived, 3u);

    // A file whose content does not match what its source announced keeps
    // the file that was there, and leaves nothing beside it.
    const std::string newer(1000, 'z');
    std::vector<uint8_t> info = InfoData(PEER, BOOT, newer, LATER);
    info[283] ^= 0x01;  // the checksum's last byte
    Remote(FILE_STK_INFO_TYPE, ++infoId_, 0, PEER, info);
    const uint32_t second = LastRequestId();
    ASSERT_NE(second, id);
    Send(second, newer, 1);
    Send(second, newer, 2);
    EXPECT_EQ(Content(BOOT), bytes);
    EXPECT_EQ(FlashFiles(), std::vector<std::string>{"boot.cfg"});
}

TEST_F(fileStkTest, AnEmptyFileIsWrittenAtOnceAndAnUnfinishedRequestEndsAfter300Seconds)
{
    Make(BOOT, "old\r\n");
    Offer(BOOT, "", LATER);
    EXPECT_TRUE(fileExists(BOOT));
    EXPECT_EQ(Content(BOOT), "");
    EXPECT_EQ(fileStkCounters_g.requestsSent, 0u) << "no fragment to ask for";

    const std::string bytes(1000, 'q');
    Offer(BOOT, bytes, LATER);
    const uint32_t id = LastRequestId();
    ASSERT_NE(id, 0u);
    Send(id, bytes, 1);
    Ticks(UTL_TIMER_TICK_1S, FILE_STK_REQUEST_TIMEOUT);
    Send(id, bytes, 2);
    EXPECT_EQ(Content(BOOT), "") << "the request was dropped with its fragments";
}

// The files this unit gives away, each in ceil(size / 900) fragments.
TEST_F(fileStkTest, RequestsAreServedForMonitoredFilesOnlyInFragmentsOf900Bytes)
{
    Make("flash:/a.cfg", std::string(1800, 'a'));
    Make("flash:/b.cfg", std::string(1801, 'b'));
    Make("flash:/c.txt", std::string(10, 'c'));
    Make("flash:/d.key", std::string(10, 'd'));
    const auto ask = [this](uint32_t counter, const char *name, uint32_t idHost = PEER) {
        fileStkRequestT wire{};
        wire.targetHost = OWN;
        wire.fileDevice = FILE_DEVICE_FLASH;
        std::strncpy(wire.name, name, FILE_STK_NAME_MAX);
        std::array<uint8_t, FILE_STK_REQUEST_SIZE> data{};
        fileStkRequestEncode(wire, data);
        const uint32_t id = idHost << 18 | counter;
        Remote(FILE_STK_REQUEST_TYPE, id, 0, PEER, {data.begin(), data.end()});
        return id;
    };
    EXPECT_EQ(FragmentsOf(ask(1, "flash:/a.cfg")), 2u);
    EXPECT_EQ(FragmentsOf(ask(2, "flash:/b.cfg")), 3u);
    EXPECT_EQ(FragmentsOf(ask(3, "flash:/c.txt")), 0u) << "not a monitored type";
    EXPECT_EQ(FragmentsOf(ask(4, "flash:/d.key")), 0u) << "key files stay";
    EXPECT_EQ(FragmentsOf(ask(5, "flash:/a.cfg", OTHER)), 0u) << "a request id of another host";
    const stkSdrT *last = stkApiSdrFind(FILE_STK_DATA_TYPE, PEER << 18 | 2, 3, OWN);
    ASSERT_NE(last, nullptr);
    fileStkFragmentT fragment{};
    ASSERT_EQ(fileStkFragmentDecode({last->data, last->dataLength}, &fragment), fileStkDecodeT::OK);
    EXPECT_EQ(fragment.dataLength, 1u);
    EXPECT_EQ(fragment.targetHost, PEER);
}

// At most 100 fragments are out at once: the next set goes when every one
// of them has left the database.
TEST_F(fileStkTest, TheNextSetOfFragmentsGoesWhenTheLastSetHasLeft)
{
    Make("flash:/big.cfg", std::string(100 * 900 + 1, 'g'));
    fileStkRequestT wire{};
    wire.targetHost = OWN;
    std::strcpy(wire.name, "flash:/big.cfg");
    std::array<uint8_t, FILE_STK_REQUEST_SIZE> data{};
    fileStkRequestEncode(wire, data);
    const uint32_t id = PEER << 18 | 9;
    Remote(FILE_STK_REQUEST_TYPE, id, 0, PEER, {data.begin(), data.end()});
    EXPECT_EQ(FragmentsOf(id), 100u);
    EXPECT_EQ(stkApiSdrFind(FILE_STK_DATA_TYPE, id, 101, OWN), nullptr);
    for (int second = 0; second < 20 && stkApiSdrFind(FILE_STK_DATA_TYPE, id, 101, OWN) == nullptr; ++second)
        Ticks(UTL_TIMER_TICK_1S, 1);
    EXPECT_NE(stkApiSdrFind(FILE_STK_DATA_TYPE, id, 101, OWN), nullptr);
    EXPECT_EQ(fileStkCounters_g.fragmentsSent, 101u);
}

class fileStkCopyTest : public fileStkTest {
protected:
    // The part another unit publishes for the copy this unit started.
    void Part(uint32_t host, uint32_t destinations, bool destinationPresent, const std::string &source,
              uint32_t freeBuffers = 100000)
    {
        const std::vector<stkSdrT *> own = Own(FILE_STK_COPY_TYPE);
        ASSERT_EQ(own.size(), 1u);
        fileStkCopyInfoT part{};
        part.sourceHost = OWN;
        part.destinationHosts = destinations;
        part.freeBuffers = freeBuffers;
        part.freeNvs = 100000000;
        part.freeFlash = 100000000;
        part.destinationPresent = destinationPresent ? 1 : 0;
        part.originatorDevice = SESSION;
        std::strcpy(part.source.name, source.c_str());
        part.source.dateTime = LATER;
        std::strcpy(part.destination.name, "flash:/b.cfg");
        part.destination.dateTime = LATER;
        std::array<uint8_t, FILE_STK_COPY_SIZE> data{};
        fileStkCopyInfoEncode(part, data);
        Remote(FILE_STK_COPY_TYPE, own.front()->header.id0, 0, host, {data.begin(), data.end()});
    }
    // The copy records go, as their 15 s would end.
    void Forget()
    {
        stkApiMaxAgeSdrsByType(FILE_STK_COPY_TYPE, "test");
        fileStkCopyReset();
        Shown();
    }
};

TEST_F(fileStkCopyTest, TheCopyIsCheckedOnEveryPartBeforeAnyDataMoves)
{
    const std::string bytes = "set system name=copied\r\n";
    Make("flash:/a.cfg", bytes);
    const struct {
        const char *what;
        const char *source;
        uint32_t destinations;
        bool destinationPresent;
        uint32_t freeBuffers;
        const char *shown;
    } cases[] = {
        {"source missing", "flash:/none.cfg", bit_f(PEER), false, 100000,
         "The specified file was not found on the system"},
        {"destination holds the file", "flash:/a.cfg", bit_f(PEER), true, 100000,
         "A file with the same destination filename already exists"},
        {"too few buffers", "flash:/a.cfg", bit_f(PEER), false, 2,
         "Stack file copy operation failed. insufficient system memory"},
    };
    for (const auto &c : cases) {
        stkApiSetHostValid(OTHER, 0);
        ASSERT_TRUE(fileStkSendCopyInfo(CONSOLE, c.source, "flash:/b.cfg", OWN, c.destinations)) << c.what;
        Part(PEER, c.destinations, c.destinationPresent, c.source, c.freeBuffers);
        EXPECT_NE(Shown().find(c.shown), std::string::npos) << c.what;
        Forget();
    }
    // The checks pass: the peer fetches the file, and the copy is complete
    // once the peer publishes it with the source's size and checksum.
    ASSERT_TRUE(fileStkSendCopyInfo(CONSOLE, "flash:/a.cfg", "flash:/b.cfg", OWN, bit_f(PEER)));
    Part(PEER, bit_f(PEER), false, "flash:/a.cfg");
    EXPECT_NE(Shown().find("Stack file copy operation underway"), std::string::npos);
    EXPECT_TRUE(fileStkIsCopySource("flash:/a.cfg"));
    Offer("flash:/b.cfg", "not the same", LATER);
    EXPECT_EQ(Shown().find("complete"), std::string::npos);
    Offer("flash:/b.cfg", bytes, LATER);
    EXPECT_NE(Shown().find("Info (1056278): Stack file copy operation complete."), std::string::npos);
}

TEST_F(fileStkCopyTest, ASecondCopyIsRefusedAndAHostThatDoesNotAnswerEndsTheCopyAfter10Seconds)
{
    Make("flash:/a.cfg", "a");
    ASSERT_TRUE(fileStkSendCopyInfo(CONSOLE, "flash:/a.cfg", "flash:/b.cfg", OWN, bit_f(PEER)));
    EXPECT_FALSE(fileStkSendCopyInfo(CONSOLE, "flash:/a.cfg", "flash:/c.cfg", OWN, bit_f(PEER)));
    EXPECT_NE(Shown().find("Stack file copy operation failed. stack database busy"), std::string::npos);
    Part(PEER, bit_f(PEER), false, "flash:/a.cfg");
    Ticks(UTL_TIMER_TICK_1S, FILE_STK_COPY_TIMEOUT - 1);
    EXPECT_EQ(Shown(), "") << "host 9 may still answer";
    Ticks(UTL_TIMER_TICK_1S, 1);
    EXPECT_NE(Shown().find("Stack file copy operation failed. not all hosts responded"), std::string::npos);
}

// A file above 1 MiB goes to one host at a time.
TEST_F(fileStkCopyTest, AFileAbove1MiBIsRefusedToMoreThanOneHost)
{
    Make("flash:/big.cfg", std::string(FILE_STK_MULTI_HOST_SIZE_MAX + 1, 'm'));
    ASSERT_TRUE(fileStkSendCopyInfo(CONSOLE, "flash:/big.cfg", "flash:/b.cfg", OWN, bit_f(PEER) | bit_f(OTHER)));
    Part(PEER, bit_f(PEER) | bit_f(OTHER), false, "flash:/big.cfg");
    Part(OTHER, bit_f(PEER) | bit_f(OTHER), false, "flash:/big.cfg");
    EXPECT_NE(Shown().find("Stack file copy operation failed. file too large, dest must be a single host"),
              std::string::npos);
    EXPECT_FALSE(fileStkIsCopySource("flash:/big.cfg"));
}

}  // namespace

namespace {

// The copy record: filled with 0xa3, the fields set over it, and read back
// as written.
TEST(fileStkRecordTest, CopyRecordKeepsItsFillAndReadsBackAsWritten)
{
    fileStkCopyInfoT copy{};
    copy.sourceHost = 1;
    copy.destinationHosts = 0x6;
    copy.freeBuffers = 500;
    copy.freeFlash = 123456;
    copy.sourcePresent = 1;
    copy.originatorDevice = 0x110;
    std::strcpy(copy.source.name, "flash:a.cfg");
    copy.source.size = 1800;
    copy.source.checksum = 0xdeadbeef;
    copy.source.dateTime = LATER;
    std::strcpy(copy.destination.name, "flash:b.cfg");
    std::array<uint8_t, FILE_STK_COPY_SIZE> data{};
    fileStkCopyInfoEncode(copy, data);
    EXPECT_EQ(data[28], 0u);
    EXPECT_EQ(data[44 + 293], FILE_STK_COPY_FILL) << "the embedded record keeps the fill after its time";
    EXPECT_EQ(data[44 + 296], 0u);
    fileStkCopyInfoT back{};
    ASSERT_EQ(fileStkCopyInfoDecode(data, &back), fileStkDecodeT::OK);
    EXPECT_EQ(back.originatorDevice, 0x110u);
    EXPECT_EQ(back.destinationHosts, 0x6u);
    EXPECT_EQ(back.freeFlash, 123456u);
    EXPECT_STREQ(back.source.name, "flash:a.cfg");
    EXPECT_EQ(back.source.checksum, 0xdeadbeefu);
    EXPECT_STREQ(back.destination.name, "flash:b.cfg");
    data[692] ^= 1;
    EXPECT_EQ(fileStkCopyInfoDecode(data, &back), fileStkDecodeT::BAD_TAG);
}

}  // namespace
