// The packet processors' bring-up on a booted reference board: with the
// start-up trace on, the console follows the PCI scan and the load of each
// fabric adaptor, and each adaptor's I2C device then holds its 336-byte
// register image, read back through the I2C client.
#include <array>
#include <chrono>

#include "i2c_interface.h"
#include "system_client.h"
#include "system_launch.h"
#include "utl_wire.h"

namespace {

using namespace std::chrono_literals;

// The unit information's indexes of the two fabric adaptors.
constexpr std::array<uint32_t, 2> ADAPTOR_INDEXES = {2, 3};
constexpr uint32_t IMAGE_SIZE = 336;

using SystemFabricAdaptorTest = SystemLaunchTest;

TEST_F(SystemFabricAdaptorTest, BringUpLoadsEachAdaptorsImage)
{
    Launch({"QUILLON_TEST_STARTUP_TRACE=1"});
    const size_t scan = Position("About to scan PCI bus for packet processors\r\n");
    const size_t load = Position("About to initialise fabric adapter by I2C\r\n");
    const size_t first = Position("Initialised fabric adapter 1\r\n");
    const size_t second = Position("Initialised fabric adapter 2\r\n");
    ASSERT_NE(second, std::string::npos) << SystemOutputGet(&launcher_);
    EXPECT_LT(scan, load);
    EXPECT_LT(load, first);
    EXPECT_LT(first, second);

    const int result = SystemClientRun(
        unitId_,
        [] {
            ASSERT_EQ(I2cApiAuxInitialise(), I2C_STATUS_SUCCESS);
            for (uint32_t index : ADAPTOR_INDEXES) {
                std::array<uint8_t, IMAGE_SIZE> image{};
                uint32_t count = 0;
                ASSERT_EQ(I2cIfaceTransfer(index, nullptr, 0, IMAGE_SIZE, image.data(), &count), 0u);
                ASSERT_EQ(count, IMAGE_SIZE);
                auto pair = [&image](uint32_t i) {
                    return std::array<uint32_t, 2>{UtlWireGetU32(&image[8 * i]), UtlWireGetU32(&image[8 * i + 4])};
                };
                EXPECT_EQ(pair(0), (std::array<uint32_t, 2>{0x6C, 0x1860})) << index;
                EXPECT_EQ(pair(2), (std::array<uint32_t, 2>{0xD8, 0x02000181})) << index;
                for (uint32_t i = 0; i < 32; ++i)
                    EXPECT_EQ(pair(8 + i), (std::array<uint32_t, 2>{0x03000014, 977 + 65 * i})) << index;
                EXPECT_EQ(pair(41), (std::array<uint32_t, 2>{0x70, 0x1863})) << index;
            }
        },
        20s);
    EXPECT_EQ(result, 0);
}

}  // namespace
