// The agent thread: an epoll instance over the connections of the posted
// receive handlers' activities. The agent never takes a lock that a task
// holds while it waits, so a busy or blocked owner never holds it up.
#include "os_agent.h"

#include <sys/epoll.h>
#include <unistd.h>

#include "os.h"

namespace {

constexpr uint32_t OS_AGENT_PRIORITY = 251;
constexpr char OS_AGENT_NAME[] = "Receive_Agent";
constexpr int OS_AGENT_EVENTS_MAX = 16;

struct osAgentPostT {
    std::weak_ptr<osActivityRecordT> activity;
    osFdT watch;
};

struct osAgentT {
    std::mutex lock;
    pid_t process = 0;  // the process the thread runs in (a forked child starts its own)
    osFdT epoll;
    uint64_t nextKey = 1;
    std::unordered_map<uint64_t, osAgentPostT> posts;
};

osAgentT &Agent()
{
    static osAgentT agent;
    return agent;
}

// Takes the post of a key out of the table: it is served once.
std::shared_ptr<osActivityRecordT> TakePost(osAgentT &agent, uint64_t key)
{
    std::lock_guard guard(agent.lock);
    auto found = agent.posts.find(key);
    if (found == agent.posts.end()) {
        return nullptr;
    }
    ::epoll_ctl(agent.epoll.Get(), EPOLL_CTL_DEL, found->second.watch.Get(), nullptr);
    std::shared_ptr<osActivityRecordT> activity = found->second.activity.lock();
    agent.posts.erase(found);
    return activity;
}

void AgentLoop(uintptr_t)
{
    osAgentT &agent = Agent();
    int epoll;
    {
        std::lock_guard guard(agent.lock);
        epoll = agent.epoll.Get();
    }
    for (;;) {
        epoll_event events[OS_AGENT_EVENTS_MAX];
        int count = ::epoll_wait(epoll, events, OS_AGENT_EVENTS_MAX, -1);
        for (int i = 0; i < count; ++i) {
            uint64_t key = events[i].data.u64;
            std::shared_ptr<osActivityRecordT> activity = TakePost(agent, key);
            if (activity != nullptr) {
                OsReceiveServe(activity, key);
            }
        }
    }
}

// Starts the agent of this process on first use (after a fork the child
// has no agent thread yet).
osErrorT AgentStart(osAgentT &agent)
{
    if (agent.process == ::getpid()) {
        return Success;
    }
    agent.posts.clear();
    agent.epoll = osFdT(::epoll_create1(EPOLL_CLOEXEC));
    if (!agent.epoll.Valid()) {
        return OsErrorFromErrno(errno);
    }
    osObjectT task;
    osErrorT error = OsTaskCreate(AgentLoop, 0, OS_AGENT_PRIORITY, 0, OS_AGENT_NAME, &task);
    if (error != Success) {
        return error;
    }
    agent.process = ::getpid();
    return OsTaskRun(task);
}

}  // namespace

osErrorT OsAgentPost(const std::shared_ptr<osActivityRecordT> &activity,
                     osConnectionRecordT &connection, uint64_t *key)
{
    osErrorT watching = OsConnectionWatchBegin(connection);
    if (watching != Success) {
        return watching;
    }
    osAgentT &agent = Agent();
    std::lock_guard guard(agent.lock);
    osErrorT error = AgentStart(agent);
    if (error != Success) {
        return error;
    }
    osFdT watch = OsFdDuplicate(connection.readable.Get());
    if (!watch.Valid()) {
        return OsErrorFromErrno(errno);
    }
    uint64_t posted = agent.nextKey++;
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.u64 = posted;
    if (::epoll_ctl(agent.epoll.Get(), EPOLL_CTL_ADD, watch.Get(), &event) != 0) {
        return OsErrorFromErrno(errno);
    }
    agent.posts.emplace(posted, osAgentPostT{activity, std::move(watch)});
    *key = posted;
    return Success;
}

void OsAgentWithdraw(uint64_t key)
{
    osAgentT &agent = Agent();
    std::lock_guard guard(agent.lock);
    auto found = agent.posts.find(key);
    if (found == agent.posts.end()) {
        return;
    }
    ::epoll_ctl(agent.epoll.Get(), EPOLL_CTL_DEL, found->second.watch.Get(), nullptr);
    agent.posts.erase(found);
}
