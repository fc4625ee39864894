// The boot loader's information as primitive 31 carries it: one structure
// of SMS_BOOT_LOADER_RECORD_SIZE bytes, big-endian. Words at 0 (major), 4
// (minor), 8 (maintenance), 12 (build) and 16 (release type), then the
// build date: byte 20 hundredths, 21 hours, 22 minutes, 23 seconds, word 24
// month, byte 28 day, byte 29 zero, half-word 30 year, word 32 day of week.
#pragma once

#include "sms_interface.h"

inline constexpr uint32_t SMS_BOOT_LOADER_RECORD_SIZE = 36;

void SmsBootLoaderInfoEncode(const smsBootLoaderInfoT *record, uint8_t *image);
void SmsBootLoaderInfoDecode(const uint8_t *image, smsBootLoaderInfoT *record);
