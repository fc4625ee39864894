// What the two halves of certificate creation share: the context that
// travels with the signature job in the buffer of the TBSCertificate.
#pragma once

#include <cstdint>

#include "enco.h"
#include "pkim.h"
#include "utldate.h"

// Beside the TBSCertificate, in the same pool buffer (between the packet
// header and the data): where and how the certificate is to go.
struct mmanCertContextT {
    uint32_t terminal;
    uint32_t format;  // PKIM_FORMAT_PEM, PKIM_FORMAT_BASE64, anything else DER
    char name[PKIM_NAME_SIZE];
};
// The context of a packet taken for a TBSCertificate.
mmanCertContextT *mmanCertContextOf(encoPacketT *packet);

// The signature job's completion: builds the Certificate around the
// TBSCertificate and the signature, shows it (PEM, Base64) and writes it to
// "<name>.cer". Frees both packets.
void mmanCertSignDone(uint32_t reference, uint32_t result, encoPacketT *context, encoPacketT *signature);

// The end of a validity period that starts at `from`: the same time of day
// one calendar year later (29 February becomes 28 February).
void mmanValidityEnd(const utlDateTimeT *from, utlDateTimeT *to);
// A certificate time: UTCTime up to 2049, GeneralizedTime from 2050 on.
// The bytes written, 0 when they do not fit.
uint32_t mmanCertTimeEncode(uint8_t *buffer, uint32_t size, const utlDateTimeT *time);
