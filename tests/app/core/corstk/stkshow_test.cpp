// The stack database and member displays with another unit's board record
// installed: SHOW STACK DATA with and without CONTENT and its selections.
#include "corstk_unit.h"

#include "cmd_driver.h"

namespace {

class StkShowTest : public CorStkTest {
protected:
    // Installs host 7's board record as the database does on arrival.
    static void Install(uint32_t host, const char *bootScript)
    {
        const std::vector<uint8_t> data = BoardData(bootScript);
        stkSdrHeaderT header{};
        header.type = COR_STK_BOARD_TYPE;
        header.id0 = stkMain_g.interface->vid;
        header.host = host;
        header.sequence = STK_SDR_SEQUENCE_FIRST;
        header.length = static_cast<uint16_t>(STK_SDR_HEADER_SIZE + data.size());
        ASSERT_NE(stkApiSdrAdd(COR_STK_BOARD_TYPE, header.id0, 0, &header, data.data(),
                               static_cast<uint32_t>(data.size()), false),
                  nullptr);
    }
};

TEST_F(StkShowTest, TheDatabaseListsEachRecordOnceAndItsContentOnRequest)
{
    Install(7, "password=qzw.cfg");
    EXPECT_TRUE(stkApiIsHostValid(7));
    std::string shown = cmdDriverRun("show stack data").text();
    EXPECT_NE(shown.find("SDR name      Type   Id0   Id1 HostId Sequence   Age Length Check Timer"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Device           1  4000     0      7 80000001 "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Content:"), std::string::npos) << shown;

    shown = cmdDriverRun("show stack data type=1 hostid=7 content").text();
    EXPECT_NE(shown.find("Content:\r\n  sdrPt "), std::string::npos) << shown;
    EXPECT_NE(shown.find("  timeSourceHost "), std::string::npos) << shown;
    // A text field from another unit is shown through the secret mask (the
    // secret has letters no hexadecimal pointer in the display can hold).
    EXPECT_EQ(shown.find("qzw"), std::string::npos) << shown;

    shown = cmdDriverRun("show stack data type=1 hostid=local").text();
    EXPECT_NE(shown.find("Device           1  4000     0      3 "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("      7 80000001"), std::string::npos) << "host 7's record is not this unit's\n" << shown;
    shown = cmdDriverRun("show stack data type=12 hostid=all").text();
    EXPECT_EQ(shown.find("Device"), std::string::npos) << shown;
    for (const char *bad : {"show stack data hostid=0", "show stack data hostid=5-3", "show stack data hostid=x"})
        EXPECT_NE(cmdDriverRun(bad).text().find("Error"), std::string::npos) << bad;
}

}  // namespace

namespace {

TEST_F(StkShowTest, TheMemberTableShowsEachNeighbourAndWithDebuggingItsMastersAndState)
{
    stkInterfaceT *interface = stkMain_g.interface;
    interface->dm = 7;
    interface->bdm = OWN_HOST;
    stkNeighbourT *seven = stkNeighbourAdd(7, 1, interface);
    seven->state = STK_NBR_FULL;
    seven->declaredDm = 7;
    seven->declaredBdm = OWN_HOST;
    std::memcpy(seven->mac, "\x02\x00\x00\x00\x00\x07", 6);
    stkNeighbourT *nine = stkNeighbourAdd(9, 1, interface);
    nine->state = STK_NBR_INIT;

    std::string shown = cmdDriverRun("show stack").text();
    EXPECT_NE(shown.find("HostId MacAddress           State\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 7     02-00-00-00-00-07    up\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 9     00-00-00-00-00-00    down\r\n"), std::string::npos) << shown;

    EXPECT_NE(cmdDriverRun("enable stack debug=state").text().find("Operation successful"), std::string::npos);
    shown = cmdDriverRun("show stack").text();
    EXPECT_NE(shown.find("HostId MacAddress           DM   BDM  State\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("    7    3    full\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 7     02-00-00-00-00-07    7    3    "), std::string::npos) << shown;
    cmdDriverRun("disable stack debug");
    stkNeighbourDelete(nine);
    stkNeighbourDelete(seven);
}

}  // namespace
