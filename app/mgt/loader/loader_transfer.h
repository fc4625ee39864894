// The software loader's record of one file transfer by SCP, as the loader
// fills it and the SSH module's SCP client reads and updates it, and the
// report of its end.
#pragma once

#include <cstdint>

#include "file_interface.h"
#include "loader_msg.h"

// Load statuses of a transfer.
inline constexpr uint16_t LOADER_STATUS_IN_PROGRESS = 2;
inline constexpr uint16_t LOADER_STATUS_COMPLETED = 3;
inline constexpr uint16_t LOADER_STATUS_FAILED = 4;

// Local devices of a transfer's file.
inline constexpr uint32_t LOADER_DEVICE_NVS = 1;
inline constexpr uint32_t LOADER_DEVICE_FLASH = 2;

inline constexpr int32_t LOADER_KEY_NONE = -1;
inline constexpr uint32_t LOADER_NAME_MAX = 64;
inline constexpr uint32_t LOADER_PASSWORD_MAX = 32;
inline constexpr uint32_t LOADER_REPORT_MAX = 160;

struct loaderTransferT {
    uint32_t ipv6;                 // 1: the server's IPv6 address is used
    uint32_t ipv4Address;          // as a number: 198.18.1.1 is 0xC6120101
    uint8_t ipv6Address[16];
    uint32_t ipv6Interface;
    char userName[LOADER_NAME_MAX + 1];
    char password[LOADER_PASSWORD_MAX + 1];
    int32_t keyNumber;             // RSA key of the store, LOADER_KEY_NONE: password
    uint32_t upload;               // 0 load onto the unit, 1 upload from it
    char remoteName[FILE_NAME_MAX + 1];
    char localName[FILE_NAME_MAX + 1];
    uint32_t localDevice;          // LOADER_DEVICE_*
    uint16_t outputHandle;
    uint16_t loadStatus;           // LOADER_STATUS_*, 0 before the transfer runs
    uint32_t bytesDone;
    uint32_t totalSize;
    uint32_t sshSession;           // the SSH session of the transfer, 0 none
    // The end of the transfer: the message number (0 while it runs) and
    // the text shown.
    uint32_t reportNumber;
    char reportText[LOADER_REPORT_MAX + 1];
};

// Records the end of the transfer with the loader's message (its "%s"
// filled with text) and shows it on the transfer's output handle; the
// engine's own transfer ends the engine's load with it.
void loaderTransferReport(loaderTransferT *transfer, uint32_t number, const char *text);
// The transfer ends before it ran: status failed, no session, and the
// report as loaderTransferReport makes it.
void loaderTransferReset(loaderTransferT *transfer, uint32_t number, const char *text);
