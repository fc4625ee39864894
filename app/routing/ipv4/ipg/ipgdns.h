// The least of the name resolver that the telnet client and the mailer
// use: the configured name server, and look-ups that find nothing until a
// resolver exists.
#pragma once

#include <cstdint>

// IP messages of host-name look-ups.
inline constexpr uint32_t IP_MSG_RESOLVE_FAILED = 322;
inline constexpr uint32_t IP_MSG_NO_NAMESERVER = 323;
inline constexpr uint32_t IP_MSG_RESOLVING = 327;
inline constexpr uint32_t IP_MSG_RESOLVED = 328;

// The primary name server of SET IP NAMESERVER, 0 when none.
uint32_t ipgDnsServerGet();
// Resolves a name to an IPv4 address: 1 and *address, or 0.
uint32_t ipDnsResolve(const char *name, uint32_t *address);
// A TTY's look-up for a command: the TTY waits in state 3 meanwhile; the
// answer puts it back at the command line with its prompt mode. Without a
// resolver every look-up fails with IP message 322.
void ipDnsTtyLookup(uint32_t kind, uint32_t tty, const char *name);
