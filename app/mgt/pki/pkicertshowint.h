// What the certificate displays share.
#pragma once

#include <cstdint>

// "TRUE " or "FALSE" for a manual-trust flag.
const char *pkiCertTrustText(uint32_t manualTrust);
