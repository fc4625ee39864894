// The ping and trace-route module as the IPv4 core reaches it. Neither runs
// in this image yet: the hooks keep the calls they get (the last 64), which
// is what the ICMP receive path and the route table are checked against.
#pragma once

#include <cstdint>
#include <vector>

struct ipRouteT;

// An echo reply for a ping session: its identifier, the microseconds since
// the send time it carries, its sequence number.
void pingEchoReplyProcess(uint32_t identifier, uint32_t elapsed, uint32_t sequence);
// An ICMP error about a trace-route probe: the session ((UDP source port -
// 17050) / 100), the ICMP type and code, the responder and the quoted ports.
void pingTraceReplyProcess(int32_t session, uint32_t type, uint32_t code, uint32_t responder, uint16_t sourcePort,
                           uint16_t destinationPort);
// A route going away (nullptr: every route): no session may keep it.
void pingRouteCacheClear(const ipRouteT *route);

struct pingCallT {
    char kind;  // 'E' echo reply, 'T' trace reply, 'C' route cache clear
    uint32_t values[6];
};
std::vector<pingCallT> pingCallsTake();
