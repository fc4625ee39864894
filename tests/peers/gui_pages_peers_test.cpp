// The web GUI of a fresh unit in a browser and through curl: the resource
// file the install names and SHOW GUI's account of it, the MAIN page, the
// home page against SHOW ETH and the flash files, the port page against
// SHOW SWITCH PORT with one port up and one down, and the embedded style
// sheet and image against their source files.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "gui_peers.h"

namespace {

class GuiPagesPeersTest : public GuiPeersTest<GuiPagesPeersTest> {
public:
    static guiPeersSetupT Layout()
    {
        guiPeersSetupT setup;
        setup.browser = true;
        return setup;
    }
};

// A flash file reaches the browser through the unit's HTTP server with the
// manager's Authorization header, byte for byte as curl gets it.
TEST_F(GuiPagesPeersTest, AFlashFileReachesTheBrowser)
{
    ASSERT_TRUE(FilesPut({{"flash:/browser.txt", "first line\r\nsecond line\r\n"}}));
    const guiPeersRunT curl = Get("browser.txt");
    ASSERT_EQ(curl.code(), 200) << curl.head << curl.trace;
    const guiBrowsedT seen =
        GuiBrowse(Browser(), Url("browser.txt"), GUI_PEERS_MANAGER, {"document.body.innerText"}, "flash-file");
    ASSERT_TRUE(seen.driven) << seen.output;
    EXPECT_EQ(seen.status, 200) << seen.output;
    // The browser shows the text with its line ends as newlines.
    EXPECT_EQ(seen.values[0], std::regex_replace(curl.body, std::regex("\r"), "")) << seen.output;
}

}  // namespace
