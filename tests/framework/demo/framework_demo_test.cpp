// Runs the demo program as a user would and reads what it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace {

struct runResultT {
    int exitCode;
    std::string output;
};

runResultT runDemo(const std::string &environment)
{
    const std::string command = environment + " timeout 20 " + FRAMEWORK_DEMO_PATH + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    runResultT result{-1, ""};
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> chunk{};
    size_t got = 0;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        result.output.append(chunk.data(), got);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

TEST(FrameworkDemo, PassesTheMessageAndFiresTheTimerThreeTimes)
{
    const runResultT run = runDemo("QUILLON_FRAME_TRACE=0");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sender: message of 1124 bytes"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("receiver: value 0x01020304"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("receiver: string \"abc\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("receiver: bytes, 1000 long, first 0, last 231, sum 124716"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("(3 of 3)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("(4 of 3)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("frame conn="), std::string::npos) << run.output;
}

TEST(FrameworkDemo, FrameTraceShowsThreeDataFramesOfTheCopiedMessage)
{
    const runResultT run = runDemo("QUILLON_FRAME_TRACE=1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::regex header("frame conn=\\d+ kind=data seq=\\d+ bytes=(\\d+)");
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), header);
         it != std::sregex_iterator(); ++it)
        sizes.push_back((*it)[1]);
    EXPECT_EQ(sizes, (std::vector<std::string>{"512", "512", "100"})) << run.output;
}
