// The PKI management unit's private face: the manual enrollment and the
// certificate creation that the unit starts.
#pragma once

#include <cstdint>

#include "pkim.h"

// The manual enrollment's start-up (nothing to set up).
void mmanInit();
// Starts a manual enrollment: a request that writes "<name>.csr" (PKCS #10
// in the format asked, or a DER CMP initialization request). 1 when the
// request exists, its file is open and its message is being built; 0 when
// refused, the result already reported and the request released.
uint32_t mmanCsrStart(uint32_t terminal, const char *name, uint32_t keyPair, const pkiLocationT *location,
                      uint32_t requestType, uint32_t format, const char *secretValue, const char *referenceNumber);
// Starts a self-signed certificate "<name>.cer": 1 when the signature job
// was accepted, 0 when creation failed at once (reported on the terminal).
uint32_t mmanCertCreate(uint32_t terminal, const char *name, uint32_t serial, const char *subject,
                        uint32_t keyPair, uint32_t format);
