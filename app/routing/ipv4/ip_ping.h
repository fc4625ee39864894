// The ping module as the IPv4 core reaches it. It does not run in this
// image yet: the hooks keep the calls they get (the last 64), which
// is what the ICMP receive path and the route table are checked against.
#pragma once

#include <cstdint>
#include <vector>

struct ipRouteT;

// An echo reply for a ping session: its identifier, the microseconds since
// the send time it carries, its sequence number.
void pingEchoReplyProcess(uint32_t identifier, uint32_t elapsed, uint32_t sequence);
// A route going away (nullptr: every route): no session may keep it.
void pingRouteCacheClear(const ipRouteT *route);

struct pingCallT {
    char kind;  // 'E' echo reply, 'C' route cache clear
    uint32_t values[6];
};
std::vector<pingCallT> pingCallsTake();
