// A tunnel list as the RADIUS client hands an Access-Accept's over: the
// VLAN assignment tests of 802.1X and of MAC-based authentication build it.
#pragma once

#include <cstdio>
#include <cstring>

#include "userrad.h"
#include "utlqueue.h"

class tunnelListT {
public:
    tunnelListT() { utlQueueInitNoLock(&head_); }
    // The queue links point into the object: never copied.
    tunnelListT(const tunnelListT &) = delete;
    tunnelListT &operator=(const tunnelListT &) = delete;
    tunnelListT &Add(int32_t type, int32_t medium, const char *group)
    {
        radiusTunnelT &t = tunnels_[count_];
        groups_[count_] = radiusTunnelGroupT{};
        t = radiusTunnelT{};
        t.tunnelType = type;
        t.mediumType = medium;
        utlQueueInitNoLock(&t.groups);
        std::snprintf(groups_[count_].text, sizeof groups_[count_].text, "%s", group);
        groups_[count_].length = uint32_t(std::strlen(group));
        utlQueueAppend(&t.groups, &groups_[count_].links);
        utlQueueAppend(&head_, &t.links);
        ++count_;
        return *this;
    }
    const utlQueueT *Head() const { return &head_; }

private:
    utlQueueT head_{};
    radiusTunnelT tunnels_[4]{};
    radiusTunnelGroupT groups_[4]{};
    uint32_t count_ = 0;
};
