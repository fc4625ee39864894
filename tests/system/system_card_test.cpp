// The SD card in a running unit's slot, whose lines the unit reads through
// the register driver: a card put in is mounted as the "card" drive and
// listed through the file client, a card taken out is found missing, a card
// put back is identified anew once, and a write-protected card takes no
// writes.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <strings.h>
#include <vector>

#include "file_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 30s;
constexpr char STARTED[] = "Switch startup complete";
constexpr char HOST_FILE_TEXT[] = "made on the host\n";
constexpr uint32_t COUNTERS_SIZE = 4000;

// The card's counter of that name from the device's counter text; -1 when
// the text could not be read or lacks it.
int64_t CardCounter(const char *name)
{
    static char text[COUNTERS_SIZE + 1];
    uint32_t error = 0;
    if (FileIfaceDeviceCountersGet("card", 0, text, COUNTERS_SIZE, &error) == nullptr)
        return -1;
    std::cmatch match;
    if (!std::regex_search(text, match, std::regex(std::string(name) + "[ .]*(\\d+)")))
        return -1;
    return std::stoll(match[1]);
}

// TRUE when the card's root lists the file the host put there.
bool HostFileListed()
{
    fileDirListT listing{};
    uint32_t error = 0;
    if (!FileIfaceDirOpen("card:/*.*", &listing, &error))
        return false;
    bool found = false;
    while (const fileDirEntryT *entry = FileIfaceDirRead(&listing, &error))
        found = found || strcasecmp(entry->name, "hostfile.txt") == 0;
    FileIfaceDirClose(&listing, &error);
    return found;
}

// TRUE when a new file of a few bytes could be written and closed.
bool CardFileWrite(const char *name)
{
    uint32_t error = 0;
    const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    if (FileIfaceHandleIsInvalid(handle))
        return false;
    const bool written = FileIfaceWrite(handle, "data", 4, &error) == 4;
    const bool flushed = FileIfaceFlush(handle, &error) == TRUE;
    return FileIfaceClose(handle, &error) == TRUE && written && flushed;
}

class SystemCardTest : public SystemBoardTest {
protected:
    // A FAT card image with one file on it, made with the host's tools.
    std::string CardImageMake()
    {
        const std::string image = board_ + "/sd-card.img";
        const std::string file = board_ + "/hostfile.txt";
        std::ofstream(file) << HOST_FILE_TEXT;
        const int status = std::system(("mkfs.fat -C '" + image + "' 16384 >/dev/null 2>&1 && "
                                        "MTOOLS_SKIP_CHECK=1 mcopy -i '" + image + "' '" + file +
                                        "' ::hostfile.txt >/dev/null 2>&1")
                                           .c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return image;
    }

    void Card(const std::vector<std::string> &words)
    {
        std::vector<std::string> arguments = {"card"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const boardctlRunT run = Control(arguments);
        ASSERT_EQ(run.status, 0) << run.reply;
    }

    int Client(const std::function<void()> &body)
    {
        return SystemClientRun(
            unitId_,
            [&body] {
                ASSERT_TRUE(FileInterfaceInitialise());
                body();
            },
            CLIENT_LIMIT);
    }
};

// The first access to the drive after a card went in sees the change and
// opens the volume of the card now in the slot.
void CardChangeSee()
{
    uint32_t error = 0;
    FileIfaceDeviceFreeSpaceGet("card", &error);
    EXPECT_EQ(error, 0u);
}

TEST_F(SystemCardTest, CardIsMountedFoundMissingAndIdentifiedAnewWhenPutBack)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    const std::string image = CardImageMake();

    Card({"insert", image});
    EXPECT_EQ(Client([] {
                  EXPECT_TRUE(FileIfaceDeviceMediumPresent("card", nullptr));
                  CardChangeSee();
                  EXPECT_TRUE(HostFileListed());
                  const int64_t identified = CardCounter("deviceInitialised");
                  EXPECT_GE(identified, 1);
                  EXPECT_TRUE(CardFileWrite("card:/unitfile.txt"));
                  // The card stays identified from one access to the next.
                  EXPECT_TRUE(HostFileListed());
                  EXPECT_EQ(CardCounter("deviceInitialised"), identified);
              }),
              0);
    // What the unit wrote is on the card's image.
    EXPECT_EQ(std::system(("MTOOLS_SKIP_CHECK=1 mtype -i '" + image +
                           "' ::unitfile.txt 2>/dev/null | grep -qx data")
                              .c_str()),
              0);

    Card({"remove"});
    EXPECT_EQ(Client([] {
                  EXPECT_FALSE(FileIfaceDeviceMediumPresent("card", nullptr));
                  EXPECT_FALSE(HostFileListed());
                  EXPECT_FALSE(CardFileWrite("card:/lost.txt"));
              }),
              0);

    // Put back, the card is identified once, then read as it stands.
    Card({"insert", image});
    EXPECT_EQ(Client([] {
                  const int64_t before = CardCounter("deviceInitialised");
                  CardChangeSee();
                  EXPECT_TRUE(HostFileListed());
                  const int64_t after = CardCounter("deviceInitialised");
                  EXPECT_EQ(after, before + 1);
                  EXPECT_TRUE(HostFileListed());
                  EXPECT_EQ(CardCounter("deviceInitialised"), after);
              }),
              0);
    PowerOff(launcher);
    EXPECT_EQ(std::system(("fsck.fat -n '" + image + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(SystemCardTest, WriteProtectedCardTakesNoWrites)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    const std::string image = CardImageMake();
    Card({"insert", image});
    Card({"wp", "on"});
    EXPECT_EQ(Client([] {
                  CardChangeSee();
                  EXPECT_TRUE(HostFileListed());
                  EXPECT_FALSE(CardFileWrite("card:/refused.txt"));
                  EXPECT_GE(CardCounter("dataWritesProhibited"), 1);
              }),
              0);
    // With the switch moved back, the card put in again takes writes.
    Card({"remove"});
    Card({"wp", "off"});
    Card({"insert", image});
    EXPECT_EQ(Client([] {
                  CardChangeSee();
                  EXPECT_TRUE(CardFileWrite("card:/taken.txt"));
              }),
              0);
    PowerOff(launcher);
    EXPECT_EQ(std::system(("MTOOLS_SKIP_CHECK=1 mdir -b -i '" + image + "' ::taken.txt "
                           ">/dev/null 2>&1")
                              .c_str()),
              0);
}

}  // namespace
