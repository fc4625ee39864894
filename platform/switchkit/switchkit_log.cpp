// The call log and the per-call faults.
#include "switchkit_log.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

std::mutex logLock_f;
// The log keeps the latest calls; a long-running unit forgets the oldest.
constexpr size_t LOG_LIMIT = 1 << 16;
std::deque<switchKitCallT> callLog_f;
std::map<std::string, GT_STATUS, std::less<>> callFaults_f;
// One-time faults: the call answers the status after passing `skip` calls.
struct onceFaultT {
    uint32_t skip;
    GT_STATUS status;
};
std::map<std::string, onceFaultT, std::less<>> onceFaults_f;

}  // namespace

std::vector<switchKitCallT> SwitchKitCallLogGet()
{
    std::lock_guard guard(logLock_f);
    return {callLog_f.begin(), callLog_f.end()};
}

void SwitchKitCallLogClear()
{
    std::lock_guard guard(logLock_f);
    callLog_f.clear();
}

std::vector<std::string> SwitchKitCallNamesGet()
{
    std::lock_guard guard(logLock_f);
    std::vector<std::string> names;
    names.reserve(callLog_f.size());
    for (const switchKitCallT &call : callLog_f)
        names.push_back(call.name);
    return names;
}

void SwitchKitCallFaultSet(const std::string &name, GT_STATUS status)
{
    std::lock_guard guard(logLock_f);
    if (status == GT_OK)
        callFaults_f.erase(name);
    else
        callFaults_f[name] = status;
}

void SwitchKitCallFaultOnce(const std::string &name, GT_STATUS status, uint32_t skip)
{
    std::lock_guard guard(logLock_f);
    onceFaults_f[name] = onceFaultT{skip, status};
}

void SwitchKitCallFaultsClear()
{
    std::lock_guard guard(logLock_f);
    callFaults_f.clear();
    onceFaults_f.clear();
}

switchKitCallScope::switchKitCallScope(const char *name, std::initializer_list<uint32_t> args,
                                       std::span<const uint8_t> record)
{
    call_.name = name;
    call_.args.assign(args.begin(), args.end());
    call_.record.assign(record.begin(), record.end());
    std::lock_guard guard(logLock_f);
    auto fault = callFaults_f.find(call_.name);
    if (fault != callFaults_f.end()) {
        faulted_ = true;
        status_ = fault->second;
        return;
    }
    auto once = onceFaults_f.find(call_.name);
    if (once == onceFaults_f.end())
        return;
    if (once->second.skip > 0) {
        --once->second.skip;
        return;
    }
    faulted_ = true;
    status_ = once->second.status;
    onceFaults_f.erase(once);
}

GT_STATUS switchKitCallScope::answer(GT_STATUS status)
{
    status_ = status;
    return status;
}

switchKitCallScope::~switchKitCallScope()
{
    call_.status = status_;
    std::lock_guard guard(logLock_f);
    if (callLog_f.size() == LOG_LIMIT)
        callLog_f.pop_front();
    callLog_f.push_back(std::move(call_));
}
