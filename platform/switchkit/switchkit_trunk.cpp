// Trunks and their members.
#include "switchkit_trunk.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "switchkit_log.h"

namespace {

std::mutex trunkLock_f;
std::map<uint32_t, std::vector<switchKitTrunkMemberT>> trunks_f;

std::vector<switchKitTrunkMemberT>::iterator MemberFind(std::vector<switchKitTrunkMemberT> &members, uint32_t port)
{
    return std::find_if(members.begin(), members.end(),
                        [port](const switchKitTrunkMemberT &m) { return m.port == port; });
}

// The member of a trunk: the trunk's members and the member's place, or the
// status that says which is missing.
GT_STATUS MemberLocate(uint32_t trunkId, uint32_t port, std::vector<switchKitTrunkMemberT> **members,
                       std::vector<switchKitTrunkMemberT>::iterator *member)
{
    auto trunk = trunks_f.find(trunkId);
    if (trunk == trunks_f.end())
        return GT_NOT_FOUND;
    *members = &trunk->second;
    *member = MemberFind(trunk->second, port);
    return *member != trunk->second.end() ? GT_OK : GT_NOT_FOUND;
}

}  // namespace

GT_STATUS coreTrunkCreate(const uint32_t *members, uint32_t count, uint32_t *trunkId)
{
    switchKitCallScope call("coreTrunkCreate", {count});
    if (call.faulted())
        return call.faultStatus();
    if (trunkId == nullptr || (members == nullptr && count != 0))
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(trunkLock_f);
    uint32_t id = 1;
    while (id <= SWITCHKIT_TRUNKS && trunks_f.contains(id))
        ++id;
    if (id > SWITCHKIT_TRUNKS)
        return call.answer(GT_OUT_OF_CPU_MEM);
    std::vector<switchKitTrunkMemberT> &list = trunks_f[id];
    for (uint32_t i = 0; i < count; ++i)
        if (MemberFind(list, members[i]) == list.end())
            list.push_back({members[i], true});
    *trunkId = id;
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkDestroy(uint32_t trunkId)
{
    switchKitCallScope call("coreTrunkDestroy", {trunkId});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(trunkLock_f);
    return call.answer(trunks_f.erase(trunkId) != 0 ? GT_OK : GT_NOT_FOUND);
}

GT_STATUS coreTrunkMemberAdd(uint32_t trunkId, uint32_t port)
{
    switchKitCallScope call("coreTrunkMemberAdd", {trunkId, port});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(trunkLock_f);
    std::vector<switchKitTrunkMemberT> *members = nullptr;
    std::vector<switchKitTrunkMemberT>::iterator member;
    GT_STATUS status = MemberLocate(trunkId, port, &members, &member);
    if (members == nullptr)
        return call.answer(status);
    if (status == GT_OK)
        return call.answer(GT_ALREADY_EXIST);
    members->push_back({port, true});
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMemberRemove(uint32_t trunkId, uint32_t port)
{
    switchKitCallScope call("coreTrunkMemberRemove", {trunkId, port});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(trunkLock_f);
    std::vector<switchKitTrunkMemberT> *members = nullptr;
    std::vector<switchKitTrunkMemberT>::iterator member;
    GT_STATUS status = MemberLocate(trunkId, port, &members, &member);
    if (status != GT_OK)
        return call.answer(status);
    members->erase(member);
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMemberEnable(uint32_t trunkId, uint32_t port, uint32_t enable)
{
    switchKitCallScope call("coreTrunkMemberEnable", {trunkId, port, enable});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(trunkLock_f);
    std::vector<switchKitTrunkMemberT> *members = nullptr;
    std::vector<switchKitTrunkMemberT>::iterator member;
    GT_STATUS status = MemberLocate(trunkId, port, &members, &member);
    if (status != GT_OK)
        return call.answer(status);
    member->enabled = enable != 0;
    return call.answer(GT_OK);
}

GT_STATUS coreTrunkMembersGet(uint32_t trunkId, uint32_t *members, uint32_t *count)
{
    if (count == nullptr || (members == nullptr && *count != 0))
        return GT_BAD_PARAM;
    std::lock_guard guard(trunkLock_f);
    auto trunk = trunks_f.find(trunkId);
    if (trunk == trunks_f.end())
        return GT_NOT_FOUND;
    if (trunk->second.size() > *count)
        return GT_NO_SPACE;
    for (size_t i = 0; i < trunk->second.size(); ++i)
        members[i] = trunk->second[i].port;
    *count = static_cast<uint32_t>(trunk->second.size());
    return GT_OK;
}

bool SwitchKitTrunkGet(uint32_t trunkId, std::vector<switchKitTrunkMemberT> *members)
{
    std::lock_guard guard(trunkLock_f);
    auto trunk = trunks_f.find(trunkId);
    if (trunk == trunks_f.end())
        return false;
    if (members != nullptr)
        *members = trunk->second;
    return true;
}

void SwitchKitTrunksClear()
{
    std::lock_guard guard(trunkLock_f);
    trunks_f.clear();
}
