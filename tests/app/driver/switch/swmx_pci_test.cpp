// The packet processors' records of the application core's PCI list and the
// chip layer's PCI set-up of a record it cannot place.
#include "adpt_pciconfig.h"
#include "switch_unit.h"

namespace {

using SwmxPci = switchUnitTest;

// The list searches each processor under the PCI id of its device
// configuration: board 270's processors are 0x0111, the reference board's
// 0x00D1; one record per processor, numbered by switch index.
TEST_F(SwmxPci, TheListTakesEachProcessorsIdFromItsDeviceConfiguration)
{
    for (const auto [type, id] : {std::pair<uint16_t, uint16_t>{270, 0x0111}, {255, 0x00D1}}) {
        switchConfigClear();
        Configure(type);
        pciDeviceListBuild(type);
        uint32_t count = 0;
        const pciDeviceT *devices = pciDeviceListGet(&count);
        ASSERT_EQ(count, 4u) << type;
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(devices[2 + i].vendor, 0x11AB) << type;
            EXPECT_EQ(devices[2 + i].device, id) << type;
            EXPECT_EQ(devices[2 + i].number, i) << type;
        }
    }
    pciDeviceListBuild(100);
}

TEST_F(SwmxPci, ARecordOfAnUnknownSwitchIndexIsReportedAndLeftAlone)
{
    Configure(255);
    const pciDeviceT record{0x11AB, 0x00D1, 3, PCI_BAY_BASE, nullptr, false, {0, 5, 0}};
    swmxPciController_g = 7;
    testing::internal::CaptureStdout();
    swmx6xxPciInitialise(&record);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\r\nswmx6xxPciInitialise - invalid switch index 3");
    EXPECT_EQ(swmxPciController_g, 7u) << "the kit's controller is left as it was";
}

}  // namespace
