// Device names and the flash device: composing a name on a device, the
// NVS-or-flash choice, the class of a name's device, the full text form,
// uploadable types, and the flash device's state.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shim_file.h"

namespace {

using fileDeviceTest = fileUnitTest;

TEST_F(fileDeviceTest, ComposePutsTheDeviceInFrontUnlessThereIsOne)
{
    struct composeCaseT {
        const char *name;
        uint32_t device;
        uint32_t result;
        const char *text;
    };
    const composeCaseT cases[] = {
        {"a.cfg", FILE_DEVICE_ANY, 0, "*:a.cfg"},
        {"a.cfg", FILE_DEVICE_FLASH, 0, "flash:a.cfg"},
        {"a.cfg", FILE_DEVICE_NVS, 0, "nvs:a.cfg"},
        {"a.cfg", FILE_DEVICE_BOOT, 0, "boot:a.cfg"},
        {"a.cfg", FILE_DEVICE_CF, 0, "cf:a.cfg"},
        {"nvs:a.cfg", FILE_DEVICE_FLASH, 0, "nvs:a.cfg"},
        {"a.cfg", 5, 2, ""},
        {"*.cfg", FILE_DEVICE_FLASH, 2, ""},
        {"a<b.cfg", FILE_DEVICE_FLASH, 2, ""},
    };
    for (const composeCaseT &c : cases) {
        char text[FILE_NAME_MAX + 1] = "";
        EXPECT_EQ(fileNameDeviceCompose(text, c.name, c.device), c.result)
            << c.name << " on " << c.device;
        if (c.result == 0)
            EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(fileNameDeviceCompose(nullptr, "a.cfg", 1), 2u);
    char text[FILE_NAME_MAX + 1] = "";
    EXPECT_EQ(fileNameDeviceCompose(text, nullptr, 1), 2u);
}

TEST_F(fileDeviceTest, DeviceClassGetChoosesFlashOrNvs)
{
    ASSERT_TRUE(FileIfaceDevicePresent("nvs", nullptr)) << "the test board has NVS storage";
    struct classCaseT {
        const char *name;
        uint32_t result;
        uint32_t device;
    };
    const classCaseT cases[] = {
        {"boot.cfg", 0, FILE_DEVICE_FLASH},
        {"flash:boot.cfg", 0, FILE_DEVICE_FLASH},
        {"FLASH:/boot.cfg", 0, FILE_DEVICE_FLASH},
        {"nvs:switch.ins", 0, FILE_DEVICE_NVS},
        {"NVS:switch.ins", 0, FILE_DEVICE_NVS},
        {"card:boot.cfg", 2, 99},
        {"flash:*.cfg", 2, 99},
        {"", 2, 99},
    };
    for (const classCaseT &c : cases) {
        uint32_t device = 99;
        EXPECT_EQ(fileNameDeviceClassGet(c.name, &device), c.result) << c.name;
        EXPECT_EQ(device, c.device) << c.name;
    }
    uint32_t device = 99;
    EXPECT_EQ(fileNameDeviceClassGet(nullptr, &device), 2u);
    EXPECT_EQ(fileNameDeviceClassGet("boot.cfg", nullptr), 2u);
}

TEST_F(fileDeviceTest, DeviceClassOfNames)
{
    struct classCaseT {
        const char *name;
        uint32_t deviceClass;
    };
    const classCaseT cases[] = {
        {"flash:/a.cfg", FILE_CLASS_FLASH}, {"NVS:a.cfg", FILE_CLASS_NVS},
        {"card:a.cfg", FILE_CLASS_CARD},     {"cf:a.cfg", FILE_CLASS_CARD},
        {"ram:a.cfg", FILE_CLASS_NONE},      {"a<b:c", FILE_CLASS_NONE},
        {nullptr, FILE_CLASS_NONE},
    };
    for (const classCaseT &c : cases)
        EXPECT_EQ(fileNameDeviceClass(c.name), c.deviceClass) << (c.name ? c.name : "(null)");
    EXPECT_EQ(fileNameInfoGet("flash:/a.cfg"), nullptr);
}

TEST_F(fileDeviceTest, TextFormFillsTheDefaults)
{
    char text[FILE_NAME_MAX + 1] = "";
    EXPECT_EQ(fileNameToText("boot.cfg", text), 0u);
    EXPECT_EQ(std::string(text), "flash:/boot.cfg");
    EXPECT_EQ(fileNameToText("nvs:/x/a.scp", text), 0u);
    EXPECT_EQ(std::string(text), "nvs:/x/a.scp");
    EXPECT_EQ(fileNameToText(nullptr, text), 2u);
    EXPECT_EQ(fileNameToText("a.cfg", nullptr), 2u);
    EXPECT_EQ(fileNameToText("a<b.cfg", text), 2u);
}

TEST_F(fileDeviceTest, FlashStateAndUploadableTypes)
{
    EXPECT_TRUE(fileFlashPresent());
    EXPECT_FALSE(fileFlashIsBusy());
    const uint32_t freeBefore = fileFlashFreeSpaceGet();
    EXPECT_GT(freeBefore, 0u);
    Make("flash:/space.bin", std::string(64 * 1024, 's'));
    EXPECT_LT(fileFlashFreeSpaceGet(), freeBefore);
    fileDelete("flash:/space.bin");

    EXPECT_TRUE(fileIsUploadable("flash:/boot.cfg"));
    EXPECT_FALSE(fileIsUploadable("flash:/a.bin")) << "a type without the upload flag";
    EXPECT_FALSE(fileIsUploadable("flash:/a.qqq")) << "unknown type";
}

}  // namespace

namespace {

TEST_F(fileDeviceTest, NameLeavingItsDeviceIsRefusedAsInvalid)
{
    for (const char *name : {"flash:/../x.cfg", "flash:../../etc/x.cfg", "nvs:/a/../../x.cfg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fileNameCheck(name), 2u);
        fileDescT *file = nullptr;
        EXPECT_EQ(fileOpen(name, FILE_OPEN_WRITE_TEXT, &file, 0), FILE_BAD_NAME);
        uint32_t error = 0;
        FileIfaceExists(name, &error);
        cmdDriverDiscard();
        fileStatusMessagePrint(error, name, nullptr, nullptr, 16);
        EXPECT_NE(cmdDriverCollect().text(16).find("Error (3056264): The filename given is invalid."),
                  std::string::npos);
    }
}

}  // namespace
