// RIP messages as bytes for the RIP tests and the fuzz target: route
// entries, password and keyed-MD5 messages (with a chosen trailer offset)
// and the UDP datagram ipRipReceive is handed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "utlmd5.h"

struct ripEntryT {
    uint16_t family;
    uint16_t tag;
    uint32_t address;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t metric;
};

inline void ripPut16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

inline void ripPut32(std::vector<uint8_t> &b, uint32_t v)
{
    ripPut16(b, v >> 16);
    ripPut16(b, v & 0xFFFF);
}

inline void ripPutEntry(std::vector<uint8_t> &b, const ripEntryT &e)
{
    ripPut16(b, e.family);
    ripPut16(b, e.tag);
    ripPut32(b, e.address);
    ripPut32(b, e.mask);
    ripPut32(b, e.nextHop);
    ripPut32(b, e.metric);
}

inline std::vector<uint8_t> ripMessage(uint8_t command, uint8_t version, const std::vector<ripEntryT> &entries,
                                       uint16_t unused = 0)
{
    std::vector<uint8_t> b = {command, version};
    ripPut16(b, unused);
    for (const ripEntryT &e : entries)
        ripPutEntry(b, e);
    return b;
}

// The 16-byte field of a password or key, NUL-padded (longer text cut).
inline void ripPutKey(std::vector<uint8_t> &b, const std::string &key)
{
    for (size_t i = 0; i < 16; ++i)
        b.push_back(i < key.size() ? static_cast<uint8_t>(key[i]) : 0);
}

inline std::vector<uint8_t> ripPasswordMessage(const std::vector<ripEntryT> &entries, const std::string &password)
{
    std::vector<uint8_t> b = {2, 2, 0, 0, 0xFF, 0xFF, 0, 2};
    ripPutKey(b, password);
    for (const ripEntryT &e : entries)
        ripPutEntry(b, e);
    return b;
}

// A keyed-MD5 response; the trailer offset is the true one unless given.
inline std::vector<uint8_t> ripMd5Message(const std::vector<ripEntryT> &entries, const std::string &key,
                                          uint32_t sequence, int32_t offset = -1)
{
    std::vector<uint8_t> b = {2, 2, 0, 0, 0xFF, 0xFF, 0, 3};
    const uint32_t length = static_cast<uint32_t>(4 + 20 + entries.size() * 20 + 20);
    ripPut16(b, offset >= 0 ? static_cast<uint32_t>(offset) : length - 20);
    b.push_back(0);
    b.push_back(20);
    ripPut32(b, sequence);
    ripPut32(b, 0);
    ripPut32(b, 0);
    for (const ripEntryT &e : entries)
        ripPutEntry(b, e);
    ripPut16(b, 0xFFFF);
    ripPut16(b, 1);
    ripPutKey(b, key);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(b.data(), static_cast<uint32_t>(b.size()), digest);
    std::memcpy(b.data() + b.size() - 16, digest, 16);
    return b;
}

// The IPv4 and UDP headers in front of a RIP message.
inline std::vector<uint8_t> ripDatagram(const std::vector<uint8_t> &message, uint32_t source, uint16_t sourcePort,
                                        uint32_t destination, uint16_t destinationPort)
{
    std::vector<uint8_t> b = {0x45, 0};
    ripPut16(b, static_cast<uint32_t>(28 + message.size()));
    ripPut32(b, 0);
    b.push_back(1);
    b.push_back(17);
    ripPut16(b, 0);
    ripPut32(b, source);
    ripPut32(b, destination);
    ripPut16(b, sourcePort);
    ripPut16(b, destinationPort);
    ripPut16(b, static_cast<uint32_t>(8 + message.size()));
    ripPut16(b, 0);
    b.insert(b.end(), message.begin(), message.end());
    return b;
}
