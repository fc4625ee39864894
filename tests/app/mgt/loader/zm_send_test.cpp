// The send procedure against a scripted receiver: the file information it
// offers, the block length under repeated ZRPOS, and the receiver's ZSKIP.
#include "zm_unit.h"

using namespace zmtest;

class zmSendTest : public zmUnitTest {
protected:
    void SetUp() override
    {
        zmUnitTest::SetUp();
        Make("flash:up.bin", file_);
        PortTake();
        loader_g.upload = 1;
        ASSERT_EQ(zmSendStart(REPORT_TTY, PORT, "flash:up.bin", "nvs:Up.BIN"), 0u);
        EXPECT_EQ(WireTake(), HexHeader(ZM_ZRQINIT, 0));
        Input(HexHeader(ZM_ZRINIT, 0x23000000));
        // The remote name without its device, in lower case.
        EXPECT_EQ(WireTake(), BinHeader(ZM_ZFILE, 0x01000000) +
                                  Subpacket("up.bin" + std::string(1, '\0') + "5000 0 0 0 1 5000", 'k') + "\x11");
    }

    const std::string file_ = Pattern(5000, 9);
};

TEST_F(zmSendTest, RepeatedPositionRequestsHalveTheBlockLength)
{
    const uint32_t blocks[] = {1024, 1024, 1024, 1024, 1024, 512, 256, 128, 64, 32, 32};
    for (uint32_t block : blocks) {
        Input(HexHeader(ZM_ZRPOS, 100));
        EXPECT_EQ(WireTake(), BinHeader(ZM_ZDATA, 100) + Subpacket(file_.substr(100, block), 'k') + "\x11")
            << block;
    }
    // Acknowledged, the frame goes on from there with the short blocks.
    Input(HexHeader(ZM_ZACK, 132, false));
    const std::string next = WireTake();
    EXPECT_EQ(next.substr(0, BinHeader(ZM_ZDATA, 132).size()), BinHeader(ZM_ZDATA, 132));
    EXPECT_NE(next.find(Subpacket(file_.substr(132, 32), 'i')), std::string::npos);
}

TEST_F(zmSendTest, WholeFileEndsWithZeofAndZfin)
{
    Input(HexHeader(ZM_ZRPOS, 0));
    WireTake();
    Input(HexHeader(ZM_ZACK, 1024, false));
    const std::string rest = WireTake();
    // The tail of the file ends its frame with ZCRCE, then ZEOF at 5000.
    const std::string tail = Subpacket(file_.substr(4096), 'h') + BinHeader(ZM_ZEOF, 5000);
    ASSERT_GE(rest.size(), tail.size());
    EXPECT_EQ(rest.substr(rest.size() - tail.size()), tail);
    // A late acknowledgement of an earlier subpacket is no answer to ZEOF;
    // one of the end position asks for ZEOF again.
    Input(HexHeader(ZM_ZACK, 4096, false));
    EXPECT_EQ(WireTake(), "");
    Input(HexHeader(ZM_ZACK, 5000, false));
    EXPECT_EQ(WireTake(), BinHeader(ZM_ZEOF, 5000));
    Input(HexHeader(ZM_ZRINIT, 0x23000000));
    EXPECT_EQ(WireTake(), HexHeader(ZM_ZFIN, 0, false));
    Input(HexHeader(ZM_ZFIN, 0, false));
    EXPECT_EQ(WireTake(), "OO");
    EXPECT_NE(Reports().find("File transfer successfully completed"), std::string::npos);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    ExpectPortBack();
}

TEST_F(zmSendTest, ReceiverSkipEndsWithCancelAndReport)
{
    Input(HexHeader(ZM_ZSKIP, 0));
    EXPECT_EQ(WireTake(), ZM_CANCEL_TEXT);
    EXPECT_NE(Reports().find("File skipped up.bin"), std::string::npos);
    ExpectPortBack();
}
