// SSH, module 75: an SSH protocol 1.5 server on TCP port 22 (IPv4 and
// IPv6) whose logged-in sessions are command-shell TTY sessions, the SSH
// client of the `SSH` command, SCP as server and as the loader's client,
// the SSH user list and the module's commands. This header is what other
// modules call; the module's own records are in sshint.h.
#pragma once

#include <cstdint>

#include "ssh_cmd.h"

struct loaderTransferT;

// The port of the SSH server.
inline constexpr uint32_t SSH_PORT = 22;

// The module table's initialiser: defaults, the empty session table, the
// session and user free lists, SCP's start and the debug registration.
void sshInitialise();
// The module table's configuration writer.
void sshConfigWrite(uint16_t handle, uint8_t pass);

// The SSH server's port (22), for IP's recognition of management traffic.
uint32_t sshServerPortGet();
// The connections in use (table slots 2 to 7; the listeners do not count).
uint32_t sshSessionCount();
// 1 when the TTY is the own TTY of an SSH connection, else 0.
uint32_t sshIsSshTty(uint32_t tty);

// Enables the server with these keys and settings (lifetime and timeouts
// in seconds): 1 enabled, 0 refused after printing why to the handle.
uint32_t sshServerEnable(uint32_t handle, uint32_t hostKey, uint32_t serverKey, uint32_t lifetime,
                         uint32_t loginTimeout, uint32_t idleTimeout, uint32_t maxSessions);
// Disables the server: its connections disconnected, the listeners closed.
void sshServerDisable(uint32_t handle);

// Starts the loader's SCP transfer: 1 when an SSH client session was opened.
uint32_t sshScpStart(loaderTransferT *transfer);
// Gives up the loader's SCP transfer: its session is closed and the
// transfer's end is not reported (the loader reports the abort itself).
void sshScpAbort(loaderTransferT *transfer);
