// The UDP datagrams the router handed to IP output, read from IP output's
// test capture (on in every test binary that links this support).
#pragma once

#include <cstdint>
#include <vector>

// One datagram: the whole IP packet, headers included.
struct ipUdpSentT {
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
    std::vector<uint8_t> packet;  // IP header, UDP header, data
};
// The UDP datagrams handed to IP output since the last take (the last 256
// datagrams of any kind at most), in order; taking empties the capture.
std::vector<ipUdpSentT> ipUdpSentTake();
// Hands a UDP datagram with the data to the router's UDP receive as the IP
// receive path would (arrival IP interface 1, no port unreachable): the
// receiver's result, 0 when nothing took it.
uint32_t ipUdpTestDeliver(const std::vector<uint8_t> &data, uint32_t source, uint16_t sourcePort, uint32_t destination,
                      uint16_t destinationPort);
// A name server's reply to the query datagram: its question, then an A
// record of the address; none with a name error for rcode 3.
std::vector<uint8_t> ipDnsTestReply(const ipUdpSentT &query, uint32_t address, uint32_t rcode = 0);
