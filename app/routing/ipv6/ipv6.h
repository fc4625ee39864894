// The least of the IPv6 module: address text parsing for the command line.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t IPV6_ADDRESS_TEXT_MAX = 45;  // longest textual address
inline constexpr uint32_t IPV6_PREFIX_LENGTH_NONE = 0xFFFF;

// Copies the part of `text` before the first "/" into `address` and the part
// after it into `length` (empty when there is no "/"), each NUL-terminated
// and cut to its buffer's size. Always 1.
uint32_t ipv6PrefixTextSplit(const char *text, char *address, size_t addressSize, char *length,
                             size_t lengthSize);
// 1 and the 16 address bytes when `text` is an IPv6 address, else 0.
uint32_t ipv6AddrFromString(const char *text, uint8_t address[16]);
// 1 when the first n bits of the two addresses are equal (n up to 128).
uint32_t ipv6PrefixMatch(const uint8_t *a, const uint8_t *b, uint32_t n);

// The prefix length the type-42 parser found (IPV6_PREFIX_LENGTH_NONE when
// none), written just before its store callback runs.
extern uint32_t ipv6CmdPrefixLength_g;

// The IPv6 module's work word and its service.
extern volatile uint32_t ipv6Work_g;
void ipv6Service();

// The module's switches as other modules test them: 1 while IPv6 is
// enabled (never in this image), and the output handle of its debugging
// (0: off).
extern uint32_t ipv6Enabled_g;
extern uint32_t ipv6DebugHandle_g;
// The IPv6 interface of an interface id that holds at least one IPv6
// address; 0 when there is none. No interface carries IPv6 in this image,
// so the answer is always 0.
uint32_t ipv6IfIndexToInterface(uint32_t interfaceId);
inline constexpr uint32_t IPV6_MSG_BAD_ADDRESS = 257;
inline constexpr uint32_t IPV6_MSG_NOT_ENABLED = 263;
inline constexpr uint32_t IPV6_MSG_RESOLVED = 280;
inline constexpr uint32_t IPV6_MSG_RESOLVE_FAILED = 288;
// The texts of those messages (the module has no start-up of its own in
// this image: the name service installs them at its start).
void ipv6MessagesInstall();
// The end of ping6's host-name look-up for the session: the address found
// and the name, or all zero when none was (the session is told and back at
// its prompt).
void ping6HostResolved(uint32_t handle, const uint8_t address[16], const char *name);

// Sends an ICMPv6 echo request from the source (one of the router's
// addresses) to the destination: identifier, sequence (mod 65535), traffic
// class, hop limit, and length data bytes (at least 4): the send time in
// microseconds, then the pattern repeated most significant byte first. The
// request leaves from the source's address entry, which names its
// interface (for a link-local destination the caller chose the source on
// the interface given). 1 when handed to the output, 0 when not.
uint32_t ipv6PingEchoSend(const uint8_t *destination, const uint8_t *source, uint32_t interface,
                          uint32_t identifier, uint32_t sequence, uint32_t trafficClass, uint32_t hopLimit,
                          uint32_t length, uint32_t pattern);
