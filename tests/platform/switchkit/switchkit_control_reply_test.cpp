// A reply of the switch model's control socket of any length reaches
// `boardctl switch` whole: a forwarding table far past one socket buffer
// (and past the 64 KiB boardctl used to read) comes out entry for entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "switchkit_control.h"

namespace {

// 16K entries: the size of the model's forwarding table, about 1.1 MB of JSON.
constexpr uint32_t ENTRIES = 16 * 1024;

GT_STATUS fdbFull(void *, std::vector<switchKitControlFdbT> *entries, std::string *)
{
    entries->clear();
    for (uint32_t index = 0; index < ENTRIES; ++index)
        entries->push_back({{0x02, 0, 0, 0, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)},
                            static_cast<uint16_t>(1 + index % 4094),
                            false,
                            static_cast<uint8_t>(index % 2),
                            static_cast<uint8_t>(index % 12),
                            index % 3 == 0});
    return GT_OK;
}

TEST(SwitchKitControlReplyTest, BoardctlPrintsAWholeForwardingTable)
{
    char pattern[] = "/tmp/switchkit-reply-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    switchKitControlRoutinesT routines{};
    routines.fdb = fdbFull;
    std::string reason;
    ASSERT_EQ(SwitchKitControlStart(directory, routines, &reason), GT_OK) << reason;

    const std::string command = std::string(BOARDCTL_PATH) + " --board " + directory + " switch fdb 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    size_t got = 0;
    while (pipe != nullptr && (got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, got);
    const int ended = pipe != nullptr ? pclose(pipe) : -1;
    SwitchKitControlStop();
    std::filesystem::remove_all(directory);

    EXPECT_EQ(WIFEXITED(ended) ? WEXITSTATUS(ended) : -1, 0) << output.substr(0, 200);
    EXPECT_GT(output.size(), size_t{1} << 20);
    EXPECT_EQ(output.rfind("{\"fdb\":[{\"mac\":\"02-00-00-00-00-00\",\"vid\":1,\"port\":\"0.0\",\"static\":true}", 0),
              0u)
        << output.substr(0, 200);
    size_t entries = 0;
    for (size_t at = output.find("{\"mac\""); at != std::string::npos; at = output.find("{\"mac\"", at + 1))
        ++entries;
    EXPECT_EQ(entries, ENTRIES);
    // The last entry, 0x3fff: VID 16383 % 4094 + 1, device 1, port 16383 % 12.
    EXPECT_NE(output.find("{\"mac\":\"02-00-00-00-3f-ff\",\"vid\":8,\"port\":\"1.3\",\"static\":true}]}\n"),
              std::string::npos)
        << output.substr(output.size() > 200 ? output.size() - 200 : 0);
}

}  // namespace
