// The SSL process benchmark's shared parts: connection records with fixed
// secrets whose keys are installed through the process's own operations
// (no channel: each job is the process's work alone, as the engine's thread
// runs it), and each source's rows with the ratios they print.
#pragma once

#include <cstdint>

#include "enco_bench.h"
#include "ssl.h"

// A live record of the version, suite and role with fixed randoms and
// master secret, its key block derived and both directions under its
// keys; null if the process refused.
sslConnT *sslBenchConn(uint8_t version, uint32_t suite, bool server);
// One job of the SSL process on the record: 1 success, 0 failure.
uint32_t sslBenchProcess(uint32_t operation, sslConnT *conn, encoPacketT *input, encoPacketT *output);

// Record protection and unprotection rows.
bool sslBenchRecordAdd(encoBenchRatiosT *ratios);
