// The bays of a type-255 main board as discovery checks them: the real
// unit information service, register driver and event service on
// framework threads of the test process, over the board model's board
// logic with its power-supply bays and their 1-Wire PPROMs and its module
// bays; a stand-in for the I2C driver serves the modules' personality
// EEPROMs. The environment monitor's module hooks drive the checks after
// start-up, as its bay poll will. The board event log and the console
// warnings are read back as the event service's log and diagnostic events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_onewire.h"
#include "board_model_module.h"
#include "board_model_pld.h"
#include "board_page.h"
#include "board_page_pprom.h"
#include "board_personality.h"
#include "char_session.h"
#include "envmon_server.h"
#include "event_interface.h"
#include "event_server.h"
#include "i2c_interface.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_context.h"
#include "test_discovery.h"
#include "test_unit.h"
#include "uds_server.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr uint32_t BAY_RECORD_SIZE = 492;
constexpr uint32_t PSU_LEFT = 0;
constexpr uint32_t PSU_RIGHT = 1;
constexpr uint32_t VUB_LEFT = 2;
constexpr uint32_t MODULE_BAYS = 2;
constexpr uint32_t PSU_TYPE = 212;
constexpr char PSU_SERIAL[] = "31337";
constexpr uint32_t MODULE_READY_NEVER_MS = 60000;

// ---------------------------------------------------------------- what the unit reported

std::mutex lock_g;
std::string console_g;
std::vector<std::string> log_g;

void DiagnosticSeen(svrHandleT, const eventDataT *event)
{
    std::lock_guard guard(lock_g);
    console_g += event->text;
}

void LogSeen(svrHandleT, const eventDataT *event)
{
    std::lock_guard guard(lock_g);
    log_g.emplace_back(event->text);
}

bool Shown(const std::string &needle, bool inLog)
{
    return TestPollUntil([&] {
        std::lock_guard guard(lock_g);
        if (!inLog)
            return console_g.find(needle) != std::string::npos;
        return std::find(log_g.begin(), log_g.end(), needle) != log_g.end();
    });
}
bool ConsoleShows(const std::string &needle) { return Shown(needle, false); }
bool LogShows(const std::string &needle) { return Shown(needle, true); }

std::string Reported()
{
    TestPollUntil([] { return false; }, std::chrono::milliseconds(100));
    std::lock_guard guard(lock_g);
    std::string all = console_g;
    for (const std::string &line : log_g)
        all += "\n[log] " + line;
    return all;
}

// ---------------------------------------------------------------- the I2C driver's stand-in

// The modules' personality EEPROMs by device index; any other device
// takes every write and reads zeros.
std::map<uint32_t, std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE>> eeproms_g;
// The devices that were sent a write without a read, with its length.
std::vector<std::pair<uint32_t, uint32_t>> writes_g;
const svrApiV2T *i2cApi_g = nullptr;

void I2cTransfer(svrHandleT transaction, svrHandleT message)
{
    const svrMsgBlockV2T &messages = i2cApi_g->messages;
    valueT index = 0, writeLength = 0, readLength = 0;
    messages.MsgRemoveValue(message, &index);
    messages.MsgRemoveValue(message, &writeLength);
    std::vector<uint8_t> written(writeLength);
    if (writeLength != 0)
        messages.MsgRemoveStructure(message, written.data(), writeLength);
    messages.MsgRemoveValue(message, &readLength);
    std::vector<uint8_t> read(readLength, 0);
    {
        std::lock_guard guard(lock_g);
        if (readLength == 0)
            writes_g.emplace_back(index, writeLength);
        const auto eeprom = eeproms_g.find(index);
        if (eeprom != eeproms_g.end() && !written.empty()) {
            for (uint32_t at = 0; at < readLength; ++at)
                read[at] = eeprom->second[(written[0] + at) % eeprom->second.size()];
        }
    }
    messages.MsgClear(message);
    messages.MsgAddValue(message, I2C_STATUS_SUCCESS);
    messages.MsgAddValue(message, readLength);
    if (readLength != 0)
        messages.MsgAddStructure(message, read.data(), readLength);
    i2cApi_g->MsgSend(transaction, message);
    i2cApi_g->transactions.TransactionStop(transaction);
}

void I2cStartup(const void *serverApi);
const svrRequiredInterfaceT i2cStandIn_g = {I2cStartup, nullptr, nullptr, nullptr, nullptr};

void I2cStartup(const void *serverApi)
{
    i2cApi_g = static_cast<const svrApiV2T *>(serverApi);
    i2cApi_g->transactions.TransactionRegisterTwoWay(SvrComponentHandleOfInterface(&i2cStandIn_g),
                                                     I2C_PRIM_TRANSFER, I2cTransfer);
}

svrStatusT I2cStandInCreate()
{
    uint32_t thread = 0;
    const svrStatusT created = SvrThreadCreate("I2C_Stand_In", 140, 0x1000, 60, 20, 10, &thread);
    svrHandleT component = 0;
    return created == SVR_STATUS_SUCCESS
               ? SvrComponentCreateV2(thread, I2C_INTERFACE_NAME, I2C_INTERFACE_VERSION,
                                      &i2cStandIn_g, &component)
               : created;
}

// A module's personality image; `corrupt` puts its checksum off by one.
std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> ModuleImage(uint16_t type, const char *serial,
                                                              bool corrupt = false)
{
    boardPersonalityImageT fields{};
    fields.version = BOARD_PERSONALITY_VERSION;
    fields.magic = BOARD_PERSONALITY_MAGIC;
    std::memcpy(fields.serialNumber.data(), serial, std::strlen(serial));
    fields.manufacturedYear = 23;
    fields.manufacturedMonth = 3;
    fields.boardType = type;
    fields.pcbRevision = 1;
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image{};
    BoardPersonalityEncode(fields, image.data());
    if (corrupt)
        image[image.size() - 3] ^= 1;
    return image;
}

// ---------------------------------------------------------------- the unit

uint32_t Word(const std::vector<uint8_t> &record, uint32_t word)
{
    return (word + 1) * 4 <= record.size() ? UtlWireGetU32(record.data() + word * 4) : 0xDEAD;
}

std::vector<uint8_t> Bay(uint32_t bay)
{
    std::vector<uint8_t> record(BAY_RECORD_SIZE);
    if (UisBytes13Get(0, bay, record.data(), BAY_RECORD_SIZE) != UIS_STATUS_SUCCESS)
        record.clear();
    return record;
}

uint32_t StateOf(uint32_t board)
{
    uint32_t state = 0;
    return UisBoardStateGet(board, &state) == UIS_STATUS_SUCCESS ? state : 0xDEAD;
}

uint32_t LineRead(uint32_t index)
{
    uint32_t value = 0xDEAD;
    EXPECT_EQ(RegisterIfaceRead(index, 0, &value), REGISTER_STATUS_SUCCESS);
    return value;
}

std::string ModelName(uint32_t type) { return UisBoardTypeNameGet(type); }

// The log line of a module put into VUB Bay 1: a swap in when the bay held
// a board before (an earlier test may have left that behind).
std::string ModuleInsertionLogged(const std::string &model, const char *serial)
{
    const std::string board = "board " + model + " serial number " + serial;
    return Word(Bay(VUB_LEFT), 30) != NONE ? "Hot-swapped in " + board + " to VUB Bay 1"
                                           : "Hot-inserted " + board + " into VUB Bay 1";
}

// A main board of `mainType` with a supply in the left power-supply bay at
// power-on; the right one's PPROM file is there, its supply is not.
void UnitStart(uint32_t mainType = 255)
{
    TestDiscoveryBoardMake(
        "uds-bay",
        "{\"main_board_type\": " + std::to_string(mainType) + ", \"pll_ratio\": 10}",
        mainType, 512);
    std::string error;
    const std::string directory = TestDiscoveryDirectory();
    std::filesystem::create_directories(directory + "/" + BOARD_PPROM_DIRECTORY);
    ASSERT_TRUE(BoardPpromOneWireFileWrite(BoardPpromPath(directory, BOARD_PPROM_PSU_LEFT),
                                           PSU_TYPE, PSU_SERIAL, &error))
        << error;
    ASSERT_TRUE(BoardPpromOneWireFileWrite(BoardPpromPath(directory, BOARD_PPROM_PSU_RIGHT),
                                           PSU_TYPE, "4242", &error))
        << error;
    ASSERT_TRUE(TestFrameworkStart(TestDiscoveryBoardRemove));
    const boardModelConfigT board{10};
    ASSERT_TRUE(BoardModelInitialise(&board));
    ASSERT_TRUE(BoardModelModuleBaysAttach(MODULE_BAYS));
    // As the kernel's main sets the line's timing before discovery runs.
    OneWireTimingDefaultsSet();
    ASSERT_TRUE(BoardPagePsuInsert(BoardPageAttach(), PSU_LEFT, BOARD_PAGE_PSU_POWER_GOOD));
    ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(I2cStandInCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(UisInterfaceInitialise());
    ASSERT_EQ(RegisterDriverInitialise(), REGISTER_STATUS_SUCCESS);
    ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
    ASSERT_TRUE(EventApiAuxInitialise());
    ASSERT_TRUE(CharSessionInitialise());
    svrHandleT registration = 0;
    ASSERT_TRUE(EventApiNotifyLogEnable(LogSeen, &registration));
    ASSERT_TRUE(EventApiNotifyDiagnosticsEnable(DiagnosticSeen, &registration));
    ASSERT_EQ(TestDiscoveryStart(), SVR_STATUS_SUCCESS);
    UisReadyWait(3);
}

class UdsBay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UnitStart(); }

    void SetUp() override
    {
        std::lock_guard guard(lock_g);
        console_g.clear();
    }

    // Each test leaves the module bays empty for the next one.
    void TearDown() override
    {
        for (uint32_t slot = 0; slot < MODULE_BAYS; ++slot) {
            const bool recorded = Word(Bay(VUB_LEFT + slot), 28) != NONE;
            BoardModelModuleRemove(slot);  // FALSE when the bay is empty
            if (recorded) {
                EXPECT_EQ(UdsBayCheck(0, VUB_LEFT + slot, UDS_BAY_CHECK_REMOVAL),
                          UDS_BAY_STATUS_SUCCESS);
            }
        }
    }

    // A module plugged into module bay `slot` (0 the left one) whose EEPROM
    // holds `image`.
    static void ModuleInsert(const std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> &image,
                             uint32_t readyAfterMs = 0, uint32_t slot = 0)
    {
        const uint32_t pprom = Word(Bay(VUB_LEFT + slot), 27);
        {
            std::lock_guard guard(lock_g);
            eeproms_g[pprom] = image;
        }
        ASSERT_TRUE(BoardPageModuleReadyAfterSet(BoardPageAttach(), slot, readyAfterMs));
        ASSERT_TRUE(BoardModelModuleInsert(slot, 0x0110, 1, "M1"));
    }

    // Pulls the module of bay `slot` and runs the bay's removal check.
    static void ModuleRemove(uint32_t slot)
    {
        ASSERT_TRUE(BoardModelModuleRemove(slot));
        EXPECT_EQ(UdsBayCheck(0, VUB_LEFT + slot, UDS_BAY_CHECK_REMOVAL), UDS_BAY_STATUS_SUCCESS);
        EXPECT_EQ(Word(Bay(VUB_LEFT + slot), 28), NONE);
    }

    // Inserts a type-265 module into bay `slot` and checks that it was
    // configured: state 2, its reset line found under the bay's side.
    static void ModuleConfiguredInsert(uint32_t slot, const char *serial)
    {
        ModuleInsert(ModuleImage(265, serial), 0, slot);
        EXPECT_EQ(UdsBayCheck(0, VUB_LEFT + slot, UDS_BAY_CHECK_FULL), UDS_BAY_STATUS_SUCCESS);
        const std::vector<uint8_t> bay = Bay(VUB_LEFT + slot);
        EXPECT_EQ(Word(bay, 29), 265u);
        EXPECT_EQ(StateOf(Word(bay, 28)), 2u) << Reported();
        uint32_t reset = NONE;
        EXPECT_EQ(UisComptIndexByName(
                      15, ("REG_LOG_LIDX_UPLINK_PP_RESET." + std::to_string(slot)).c_str(),
                      &reset),
                  UIS_STATUS_SUCCESS);
    }
};

// The supply present at power-on was found, configured and logged; the
// bays without a board stay empty.
TEST_F(UdsBay, SupplyPresentAtPowerOnIsInserted)
{
    const std::string model = ModelName(PSU_TYPE);
    EXPECT_TRUE(LogShows("Hot-inserted board " + model + " serial number " + PSU_SERIAL +
                         " into PSU Bay 1"))
        << Reported();
    const std::vector<uint8_t> bay = Bay(PSU_LEFT);
    const uint32_t board = Word(bay, 28);
    EXPECT_NE(board, NONE);
    EXPECT_EQ(Word(bay, 29), PSU_TYPE);
    EXPECT_EQ(Word(bay, 30), NONE);
    EXPECT_EQ(StateOf(board), 2u);
    uisBoardRecordT record{};
    ASSERT_EQ(UisBoardRecordGet(board, &record), UIS_STATUS_SUCCESS);
    uisBoardFieldsT fields{};
    UisBoardFieldsDecode(&record, &fields);
    EXPECT_EQ(fields.boardType, PSU_TYPE);
    EXPECT_EQ(fields.boardClass, 19u);
    EXPECT_EQ(fields.holderBoard, 0u);
    EXPECT_EQ(fields.holderBay, PSU_LEFT);
    EXPECT_STREQ(fields.serialNumber, PSU_SERIAL);
    // The supply channels follow the bay's interrupt registers.
    const struct {
        const char *channel;
        uint32_t bayWord;
    } attached[] = {{"ENVDRV_LOG_LIDX_PSU_FAN_SPEED", 33},
                    {"ENVDRV_LOG_LIDX_PSU_VOLTAGE", 34},
                    {"ENVDRV_LOG_LIDX_PSU_TEMP", 35}};
    for (const auto &channel : attached) {
        uint32_t index = NONE;
        ASSERT_EQ(UisComptIndexByName(18, channel.channel, &index), UIS_STATUS_SUCCESS);
        std::vector<uint8_t> record(96);
        ASSERT_EQ(UisComptGetConfig(18, index, record.data(), 96), UIS_STATUS_SUCCESS);
        EXPECT_NE(Word(bay, channel.bayWord), NONE);
        EXPECT_EQ(Word(record, 88 / 4), Word(bay, channel.bayWord)) << channel.channel;
    }
    for (const uint32_t empty : {PSU_RIGHT, VUB_LEFT, VUB_LEFT + 1})
        EXPECT_EQ(Word(Bay(empty), 28), NONE) << empty;
}

// Through the hooks: a removal check of a bay that holds its board and an
// insertion check of an empty bay change nothing; pulling the supply and
// putting it back are logged as a swap out and a swap in, and the bay
// record keeps the board that was there before.
TEST_F(UdsBay, SupplyPulledAndPutBackThroughTheHooks)
{
    const uint32_t first = Word(Bay(PSU_LEFT), 28);
    EnvmonModuleRemovedHookRun(PSU_LEFT);
    EnvmonModuleInsertedHookRun(PSU_RIGHT);
    EXPECT_EQ(Word(Bay(PSU_LEFT), 28), first);
    EXPECT_EQ(Word(Bay(PSU_RIGHT), 28), NONE);

    const std::string model = ModelName(PSU_TYPE);
    ASSERT_TRUE(BoardPagePsuRemove(BoardPageAttach(), PSU_LEFT));
    EnvmonModuleRemovedHookRun(PSU_LEFT);
    EXPECT_TRUE(LogShows("Hot-swapped out board " + model + " serial number " + PSU_SERIAL +
                         " from PSU Bay 1"))
        << Reported();
    std::vector<uint8_t> bay = Bay(PSU_LEFT);
    EXPECT_EQ(Word(bay, 28), NONE);
    EXPECT_EQ(Word(bay, 30), first);
    EXPECT_EQ(Word(bay, 31), PSU_TYPE);
    uint32_t length = 0;
    EXPECT_NE(UisBoardValue10Get(first, &length), UIS_STATUS_SUCCESS);

    ASSERT_TRUE(BoardPagePsuInsert(BoardPageAttach(), PSU_LEFT, BOARD_PAGE_PSU_POWER_GOOD));
    EnvmonModuleInsertedHookRun(PSU_LEFT);
    EXPECT_TRUE(LogShows("Hot-swapped in board " + model + " serial number " + PSU_SERIAL +
                         " to PSU Bay 1"))
        << Reported();
    bay = Bay(PSU_LEFT);
    EXPECT_NE(Word(bay, 28), NONE);
    EXPECT_NE(Word(bay, 28), first);
    EXPECT_EQ(StateOf(Word(bay, 28)), 2u);

    // The hooks serve the power-supply bays only.
    EXPECT_EQ(UdsBayCheck(0, 4, UDS_BAY_CHECK_FULL), UDS_BAY_STATUS_INVALID);
    EXPECT_EQ(UdsBayCheck(0, 0, 4), UDS_BAY_STATUS_INVALID);
    EXPECT_EQ(UdsBayCheck(7, 0, UDS_BAY_CHECK_FULL), UDS_BAY_STATUS_NO_RECORD);
}

// A module of the second variant in a bay of a type-255 main board, which
// takes the first: refused with the compatibility warning, recorded with
// state 4, and taken off the bus again.
TEST_F(UdsBay, SecondVariantModuleInFirstVariantBayIsIncompatible)
{
    ModuleInsert(ModuleImage(272, "M272"));
    EXPECT_EQ(UdsBayCheck(0, VUB_LEFT, UDS_BAY_CHECK_FULL), UDS_BAY_STATUS_SUCCESS);
    const std::string expected = std::string("\r\n WARNING: ") +
                                 UisBoardClassNameGet(12) + " board " + ModelName(272) +
                                 " in VUB Bay 1 is\r\n          not compatible with " +
                                 UisBoardClassNameGet(13) + " board " + ModelName(255) + " ";
    EXPECT_TRUE(ConsoleShows(expected)) << Reported();
    EXPECT_TRUE(LogShows(ModuleInsertionLogged(ModelName(272), "M272")))
        << Reported();
    const std::vector<uint8_t> bay = Bay(VUB_LEFT);
    EXPECT_EQ(Word(bay, 29), 272u);
    EXPECT_EQ(StateOf(Word(bay, 28)), 4u);
    // A known type that failed its configuration is not called unsupported.
    std::lock_guard guard(lock_g);
    EXPECT_EQ(console_g.find("Unsupported board"), std::string::npos) << console_g;
}

// Personalities the bay cannot take: unknown types (one beyond the model
// names, logged by its number), a board type of 0 and an image whose
// checksum is off. The module is read although it never reports ready;
// all but the last are recorded unsupported, the last is not there at
// all; each module's buffers, reset and power go off again.
TEST_F(UdsBay, ModulesWithoutAUsablePersonality)
{
    struct caseT {
        const char *name;
        std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image;
        const char *warning;
        bool recorded;
        std::string model;  // empty: the log is not checked
        const char *serial;
    };
    const caseT cases[] = {
        {"unknown type", ModuleImage(250, "M250"),
         "\r\n WARNING: Unsupported board of type 250 in VUB Bay 1\r\n\r\n", true,
         ModelName(250), "M250"},
        {"type beyond the model names", ModuleImage(300, "M300"),
         "\r\n WARNING: Unsupported board of type 300 in VUB Bay 1\r\n\r\n", true,
         "type 300 (unknown)", "M300"},
        {"type 0", ModuleImage(0, "M0"), "\r\n WARNING: Bad board personality in VUB Bay 1\r\n\r\n",
         true, "", ""},
        {"bad checksum", ModuleImage(265, "MBAD", true),
         "\r\n WARNING: Bad board personality in VUB Bay 1\r\n\r\n", false, "", ""},
    };
    const std::vector<uint8_t> record = Bay(VUB_LEFT);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard guard(lock_g);
            console_g.clear();
        }
        // The reset line set beforehand, so that it is seen driven back.
        ASSERT_EQ(RegisterIfaceWrite(Word(record, 40), 0, 1), REGISTER_STATUS_SUCCESS);
        ModuleInsert(c.image, MODULE_READY_NEVER_MS);
        EXPECT_EQ(UdsBayCheck(0, VUB_LEFT, UDS_BAY_CHECK_FULL), UDS_BAY_STATUS_SUCCESS);
        EXPECT_TRUE(ConsoleShows(c.warning)) << Reported();
        if (!c.model.empty()) {
            EXPECT_TRUE(LogShows(ModuleInsertionLogged(c.model, c.serial))) << Reported();
        }
        EXPECT_EQ(LineRead(Word(record, 39)), 0u);  // buffers
        EXPECT_EQ(LineRead(Word(record, 40)), 0u);  // reset
        EXPECT_EQ(LineRead(Word(record, 37)), 0u);  // power
        const std::vector<uint8_t> bay = Bay(VUB_LEFT);
        if (!c.recorded) {
            EXPECT_EQ(Word(bay, 28), NONE);
            continue;
        }
        EXPECT_EQ(StateOf(Word(bay, 28)), 4u);
        // Pulled again, so that the next case is an insertion.
        ASSERT_TRUE(BoardModelModuleRemove(0));
        EXPECT_EQ(UdsBayCheck(0, VUB_LEFT, UDS_BAY_CHECK_REMOVAL), UDS_BAY_STATUS_SUCCESS);
        EXPECT_EQ(Word(Bay(VUB_LEFT), 28), NONE);
    }
    std::lock_guard guard(lock_g);
    EXPECT_EQ(console_g.find("Unsupported board of type 0"), std::string::npos) << console_g;
}

// A module of the variant the bay takes is configured: powered first and
// connected to the bus only after that, its components named for the bay,
// its chips reset, its fabric adaptor set up.
TEST_F(UdsBay, ModuleOfTheBaysVariantIsConfigured)
{
    ModuleInsert(ModuleImage(265, "M265"));
    BoardModelPldTraceClear();
    EXPECT_EQ(UdsBayCheck(0, VUB_LEFT, UDS_BAY_CHECK_FULL), UDS_BAY_STATUS_SUCCESS);
    std::array<boardPldWriteT, 8> control{};
    const uint32_t written = BoardModelPldTraceGet(
        BOARD_PLD_MODULE_CONTROL, BOARD_PLD_MODULE_CONTROL, control.data(), control.size());
    ASSERT_GE(written, 2u);
    // Bay 1's power and bus-buffer bits (its reset may be released by an
    // earlier module's removal).
    constexpr uint32_t BAY1_BITS = BOARD_MODULE_CONTROL_POWER | BOARD_MODULE_CONTROL_BUFFER_ENABLE;
    EXPECT_EQ(control[0].value & BAY1_BITS, BOARD_MODULE_CONTROL_POWER);
    EXPECT_EQ(control[1].value & BAY1_BITS,
              BOARD_MODULE_CONTROL_POWER | BOARD_MODULE_CONTROL_BUFFER_ENABLE);
    EXPECT_TRUE(LogShows(ModuleInsertionLogged(ModelName(265), "M265")))
        << Reported();
    const std::vector<uint8_t> bay = Bay(VUB_LEFT);
    EXPECT_EQ(Word(bay, 29), 265u);
    EXPECT_EQ(StateOf(Word(bay, 28)), 2u) << Reported();
    uint32_t reset = NONE;
    EXPECT_EQ(UisComptIndexByName(15, "REG_LOG_LIDX_UPLINK_PP_RESET.0", &reset),
              UIS_STATUS_SUCCESS);
    uint32_t adaptor = NONE;
    ASSERT_EQ(UisComptIndexByName(11, "I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR.0", &adaptor),
              UIS_STATUS_SUCCESS);
    // Its XFP uplink cages are the unit's cages 25 and 26 (the left bay's),
    // their carriers naming the module's own memories and lines.
    for (uint32_t uplink = 1; uplink <= 2; ++uplink) {
        const std::string suffix = std::to_string(uplink) + ".0";
        uint32_t port = NONE;
        ASSERT_EQ(UisComptIndexByName(22, ("ETHPORT_LIDX_UPLINK_XFP_" + suffix).c_str(), &port),
                  UIS_STATUS_SUCCESS);
        std::vector<uint8_t> carrier(904);
        ASSERT_EQ(UisComptGetConfig(22, port, carrier.data(), 904), UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(carrier, 5), 24 + uplink) << "carrier id";
        EXPECT_EQ(Word(carrier, 55), 1u) << "XFP cage";
        uint32_t memory = NONE;
        uint32_t absent = NONE;
        ASSERT_EQ(UisComptIndexByName(11, ("I2CDEV_LIDX_UPLINK_XFP_" + suffix).c_str(), &memory),
                  UIS_STATUS_SUCCESS);
        ASSERT_EQ(UisComptIndexByName(
                      15, ("REG_LOG_LIDX_UPLINK_XCVR_" + std::to_string(uplink) + "_ABSENT.0")
                              .c_str(),
                      &absent),
                  UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(carrier, 58), memory);
        EXPECT_EQ(Word(carrier, 58 + 17), NONE) << "no PHY";
        EXPECT_EQ(Word(carrier, 58 + 9 * 17), absent);
    }
    std::lock_guard guard(lock_g);
    EXPECT_NE(std::find(writes_g.begin(), writes_g.end(), std::make_pair(adaptor, 16u)),
              writes_g.end());
}

// A type-271 main board has no supply channels to attach a supply's alarms
// to: the supply present at power-on is configured all the same. Its module
// bays tell a module to assert its hyperglink lanes (word 41 is 2, where a
// type-255 board's is 1). Runs in a process of its own.
TEST(UdsBayMain271, SupplyIsConfiguredWithoutChannels)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UnitStart(271);
            const uint32_t board = Word(Bay(PSU_LEFT), 28);
            uint32_t channel = NONE;
            const bool noChannels =
                UisComptIndexByName(18, "ENVDRV_LOG_LIDX_PSU_VOLTAGE", &channel) !=
                UIS_STATUS_SUCCESS;
            const bool configured = board != NONE && StateOf(board) == 2;
            const bool lanes = Word(Bay(VUB_LEFT), 41) == 2 && Word(Bay(VUB_LEFT + 1), 41) == 2;
            TestDiscoveryBoardRemove();
            _exit((configured ? 0 : 1) | (noChannels ? 0 : 2) | (lanes ? 0 : 4));
        },
        ::testing::ExitedWithCode(0), "");
}

// A module pulled and put back, and the first of two modules pulled and
// put back: the instances its components freed are handed out again, so
// the register driver loads them and the module is configured each time.
TEST_F(UdsBay, ModulesReinsertedAreConfiguredAgain)
{
    ModuleConfiguredInsert(0, "M265A");
    ModuleRemove(0);
    ModuleConfiguredInsert(0, "M265A");

    ModuleConfiguredInsert(1, "M265B");
    ModuleRemove(0);
    ModuleConfiguredInsert(0, "M265C");
    // The module left in the second bay still reaches its registers.
    uint32_t reset = NONE;
    ASSERT_EQ(UisComptIndexByName(15, "REG_LOG_LIDX_UPLINK_PP_RESET.1", &reset),
              UIS_STATUS_SUCCESS);
    EXPECT_EQ(RegisterIfaceWrite(reset, 0, 0), REGISTER_STATUS_SUCCESS);
    std::lock_guard guard(lock_g);
    EXPECT_EQ(console_g.find("WARNING"), std::string::npos) << console_g;
}

}  // namespace
