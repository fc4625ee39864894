// The SSH client's pieces shared between its files: the checks of a
// server's keys, the known-host lookup, the key buffers a client session
// holds during the key exchange, and the steps after login.
#pragma once

#include <cstdint>

#include "encokey.h"
#include "sshint.h"

// RSA sizes the client accepts from a server, in bits (each key's bit
// count rounded down to a multiple of 32).
inline constexpr uint32_t SSH_CLI_HOST_BITS_MIN = 640;
inline constexpr uint32_t SSH_CLI_HOST_BITS_MAX = 2048;
inline constexpr uint32_t SSH_CLI_SERVER_BITS_MIN = 512;
inline constexpr uint32_t SSH_CLI_SERVER_BITS_MAX = 1920;
inline constexpr uint32_t SSH_CLI_KEY_MARGIN_BITS = 128;
inline constexpr uint32_t SSH_CLI_SESSION_KEY_BYTES = 32;
// The file on flash that receives an unknown server's host key.
inline constexpr char SSH_CLI_HOST_KEY_FILE[] = "ssh.key";
// What the client asks for in its requests after login.
inline constexpr char SSH_CLI_TERMINAL[] = "vt100";
inline constexpr uint32_t SSH_CLI_ROWS = 24;
inline constexpr uint32_t SSH_CLI_COLUMNS = 80;
inline constexpr uint32_t SSH_CLI_MAX_PACKET = 4096;
inline constexpr char SSH_CLI_CLOSED_TEXT[] = "\r\nSSH. Session closed.\r\n";

// 1 when the sizes pass: host 640..2048, server 512..1920 and server at
// most host minus 128 (each rounded down to a multiple of 32).
uint32_t sshCliKeySizesGood(uint32_t hostBits, uint32_t serverBits);
// The cipher for a server's cipher mask and the engine's processes:
// triple DES, else DES, else SSH_CIPHER_NONE.
uint32_t sshCliCipherChoose(uint32_t serverMask, uint32_t haveDes, uint32_t have3Des);

// Known-host results.
enum sshCliHostT : uint32_t {
    SSH_CLI_HOST_KNOWN = 0,    // a stored public key of this peer with that modulus and exponent
    SSH_CLI_HOST_UNKNOWN = 1,  // no key of this peer
    SSH_CLI_HOST_CHANGED = 2,  // the peer's stored key differs
};
// The host key against the key store for the peer (its address text cut
// to a key description's 24 characters, and its address); `storedId` receives the id of
// the peer's stored key when there is one.
sshCliHostT sshCliHostLookup(const encoKeyRsaBodyT *host, const char *peerText, uint32_t family,
                             const uint8_t *address, uint32_t *storedId);
// Writes the host key as an RSA public key record for the peer to
// flash:ssh.key (printing file-system errors to the handle): 1 written.
uint32_t sshCliHostKeySave(const encoKeyRsaBodyT *host, const char *peerText, uint32_t family,
                           const uint8_t *address, uint32_t handle);

// Clears and frees the session's key-exchange buffers (session key,
// server and host key).
void sshCliKeysFree(sshSessionT *session);

// After login: the local TTY joined to the origin terminal (1 started).
uint32_t sshCliTtyStart(sshSessionT *session);
// The login is done: the request the service mode asks for.
void sshCliAuthenticated(sshSessionT *session);
// Prints to the session's origin terminal.
void sshCliOriginPrint(const sshSessionT *session, const char *text);
// A numbered message of the module on the handle, or its number in *error.
void sshCliRefuse(uint32_t handle, uint32_t number, uint32_t *error);
