// The debug agent of a live process tree: this process plays the kernel
// ("system"), a child started under the loader's name plays an
// AddressSpace; the listing's lines have the forms its readers take, the
// CPU shares start again with "ct", and a caller's wait is bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_connection.h"
#include "os_debug_agent.h"
#include "os_debug_agent_int.h"
#include "os_test_wait.h"
#include "os_wire.h"

namespace {

constexpr char PASSWORD[] = "agent-test";
constexpr uint32_t WAIT_MS = 5000;

std::vector<std::string> LinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A task line as the software manager reads it.
struct taskLineT {
    unsigned int id = 0;
    char state[24] = {};
    int priority = 0;
    unsigned int voluntary = 0;
    unsigned int involuntary = 0;
    float cpu = 0;
    char name[36] = {};
};

bool TaskLineRead(const std::string &line, taskLineT *task)
{
    const char *at = line.c_str();
    while (*at == ' ' || *at == '*')
        ++at;
    return std::sscanf(at, "0x%x%23[^0123456789]%d%x/%x%f%%%35s", &task->id, task->state,
                       &task->priority, &task->voluntary, &task->involuntary, &task->cpu,
                       task->name) == 7;
}

class OsDebugAgent : public ::testing::Test {
protected:
    osObjectT agent_ = 0;
    pid_t child_ = 0;

    void SetUp() override
    {
        ASSERT_EQ(OsDebugAgentStart(PASSWORD), Success);
        EXPECT_EQ(OsDebugAgentStart(PASSWORD), ResourceAlreadyExists);
        EXPECT_EQ(OsResourceRequest(OS_DEBUG_AGENT_NAME, "wrong", &agent_), PermissionDenied);
        ASSERT_EQ(OsResourceRequest(OS_DEBUG_AGENT_NAME, PASSWORD, &agent_), Success);
    }
    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

    std::string Command(const char *command, osErrorT expected = Success)
    {
        std::vector<char> reply(OS_DEBUG_AGENT_REPLY_MAX);
        size_t length = 0;
        EXPECT_EQ(
            OsDebugAgentCommand(agent_, command, reply.data(), reply.size(), WAIT_MS, &length),
            expected);
        return std::string(reply.data(), length);
    }

    // A child that runs under the name the loader gives its images.
    void ChildStart()
    {
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            char name[] = "quillon";
            char seconds[] = "30";
            char *const argv[] = {name, seconds, nullptr};
            execv("/bin/sleep", argv);
            _exit(127);
        }
    }
};

TEST_F(OsDebugAgent, ListsTheProcessTreeInTheFormsItsReadersTake)
{
    ChildStart();
    std::string listing;
    ASSERT_TRUE(WaitUntil([&] {
        listing = Command(OS_DEBUG_AGENT_LIST_TASKS);
        return listing.find("\nquillon ") != std::string::npos;
    }));
    ASSERT_GE(listing.size(), 2u);
    EXPECT_EQ(listing.substr(listing.size() - 2), "\n\n");

    const std::vector<std::string> lines = LinesOf(listing);
    size_t at = 0;
    while (at < lines.size() && lines[at].find('-') == std::string::npos)
        ++at;
    ASSERT_LT(at + 2, lines.size());
    EXPECT_EQ(lines[at].find_first_not_of('-'), std::string::npos) << "underline";
    EXPECT_EQ(lines[at + 1], "System");

    taskLineT idle;
    ASSERT_TRUE(TaskLineRead(lines[at + 2], &idle)) << lines[at + 2];
    EXPECT_STREQ(idle.name, "Idle");
    EXPECT_GE(idle.cpu, 0.0f);
    EXPECT_LE(idle.cpu, 100.0f);

    // Each AddressSpace line with its thread lines, up to the empty line.
    std::string current;
    std::vector<std::string> spaces;
    std::vector<std::string> threadsOfChild;
    bool agentMarked = false;
    for (size_t i = at + 3; i < lines.size() && !lines[i].empty(); ++i) {
        taskLineT task;
        if (TaskLineRead(lines[i], &task)) {
            ASSERT_FALSE(current.empty()) << lines[i];
            if (current == "quillon")
                threadsOfChild.push_back(task.name);
            if (lines[i][0] == '*') {
                EXPECT_STREQ(task.name, "Debug_Agent");
                agentMarked = true;
            }
            continue;
        }
        char name[24] = {};
        unsigned int size = 0;
        unsigned int inUse = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%23s%x/%x", name, &size, &inUse), 3) << lines[i];
        EXPECT_GT(size, 0u) << name;
        EXPECT_GT(inUse, 0u) << name;
        current = name;
        spaces.push_back(current);
    }
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_EQ(spaces[0], "system");
    EXPECT_EQ(spaces[1], "quillon");
    EXPECT_EQ(threadsOfChild, std::vector<std::string>{"sleep"});
    EXPECT_TRUE(agentMarked);
}

TEST_F(OsDebugAgent, SharesCountFromTheLastClear)
{
    EXPECT_EQ(Command(OS_DEBUG_AGENT_CLEAR_TIMES), "");
    // This thread keeps one processor busy for a while.
    const auto until = std::chrono::steady_clock::now() + 300ms;
    volatile uint64_t spins = 0;
    while (std::chrono::steady_clock::now() < until)
        spins = spins + 1;
    const std::vector<std::string> lines = LinesOf(Command(OS_DEBUG_AGENT_LIST_TASKS));
    float busy = 0;
    float idle = -1;
    float mine = -1;
    for (const std::string &line : lines) {
        taskLineT task;
        if (!TaskLineRead(line, &task))
            continue;
        if (std::strcmp(task.name, "Idle") == 0 && task.id == 0) {
            idle = task.cpu;
            continue;
        }
        busy += task.cpu;
        if (task.id == static_cast<unsigned int>(gettid()))
            mine = task.cpu;
    }
    EXPECT_GT(mine, 0.0f);
    ASSERT_GE(idle, 0.0f);
    // What the threads used and what the Idle line shows make the whole
    // (each share is rounded to a tenth).
    if (busy < 100.0f) {
        EXPECT_NEAR(idle + busy, 100.0f, 0.05f * static_cast<float>(lines.size()) + 0.1f);
    }
}

TEST_F(OsDebugAgent, RefusesCommandsItDoesNotKnowAndCutsToTheBuffer)
{
    Command("xx", Failure);
    Command("", IllegalParameter);
    Command("0123456789abcdef", IllegalParameter);
    char small[16];
    size_t length = 0;
    ASSERT_EQ(OsDebugAgentCommand(agent_, OS_DEBUG_AGENT_LIST_TASKS, small, sizeof small, WAIT_MS,
                                  &length),
              Success);
    EXPECT_EQ(length, sizeof small - 1);
    EXPECT_EQ(small[sizeof small - 1], '\0');
}

// A listing longer than the room ends after the last whole line that fits,
// still with its empty line.
TEST(OsDebugAgentListing, ALongListingEndsAtAWholeLine)
{
    osAgentTimesT times;
    OsDebugAgentTimesClear(static_cast<uint32_t>(getpid()), &times);
    std::string whole;
    OsDebugAgentListingRender(static_cast<uint32_t>(getpid()), 0, times, OS_DEBUG_AGENT_REPLY_MAX,
                              &whole);
    const size_t limit = whole.size() - 5;
    std::string cut;
    OsDebugAgentListingRender(static_cast<uint32_t>(getpid()), 0, times, limit, &cut);
    ASSERT_LE(cut.size(), limit);
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut.substr(cut.size() - 2), "\n\n");
    EXPECT_LT(LinesOf(cut).size(), LinesOf(whole).size());
    EXPECT_EQ(cut.find("System\n"), whole.find("System\n"));
}

// The socket the other end of a connection pair receives on.
int DataSocketOf(osObjectT end)
{
    std::shared_ptr<osConnectionRecordT> record;
    EXPECT_EQ(OsObjectFindKind(end, osKindT::Connection, &record), Success);
    return record != nullptr ? record->data.Get() : -1;
}

void AnswerSend(int fd, uint32_t sequence, const std::string &text)
{
    std::string answer(8, '\0');
    OsPutU32(reinterpret_cast<uint8_t *>(answer.data()), sequence);
    answer += text;
    ASSERT_EQ(send(fd, answer.data(), answer.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(answer.size()));
}

TEST(OsDebugAgentCaller, WaitsBoundedAndTakesOnlyTheAnswerToItsRequest)
{
    osObjectT caller = 0;
    osObjectT server = 0;
    ASSERT_EQ(OsConnectionCreatePair(&caller, &server), Success);
    const int fd = DataSocketOf(server);
    char reply[64];
    size_t length = 0;

    // Nobody answers: the wait ends.
    ASSERT_TRUE(RunBounded([&] {
        EXPECT_EQ(OsDebugAgentCommand(caller, "lt", reply, sizeof reply, 100, &length), TimedOut);
    }));
    uint8_t request[32];
    ASSERT_GT(recv(fd, request, sizeof request, MSG_DONTWAIT), 4);
    const uint32_t late = OsGetU32(request);
    EXPECT_STREQ(reinterpret_cast<const char *>(request + 4), "lt");

    // The late answer and one of no request are thrown away.
    AnswerSend(fd, late, "late");
    std::atomic<bool> done{false};
    std::thread caller2([&] {
        EXPECT_EQ(OsDebugAgentCommand(caller, "ct", reply, sizeof reply, WAIT_MS, &length),
                  Success);
        done = true;
    });
    pollfd ready = {fd, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, static_cast<int>(WAIT_MS)), 1);
    ASSERT_GT(recv(fd, request, sizeof request, 0), 4);
    const uint32_t sequence = OsGetU32(request);
    EXPECT_NE(sequence, late);
    AnswerSend(fd, sequence + 100, "stranger");
    AnswerSend(fd, sequence, "fresh");
    caller2.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(std::string(reply, length), "fresh");

    // The agent's end has gone.
    ASSERT_EQ(OsObjectClose(server), Success);
    EXPECT_EQ(OsDebugAgentCommand(caller, "lt", reply, sizeof reply, WAIT_MS, &length),
              ConnectionClosed);
    OsObjectClose(caller);
}

}  // namespace
