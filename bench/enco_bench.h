// The encryption engine benchmark's shared parts: the engine started as its
// module's start-up does, with this thread as the main loop that serves its
// completions; channels and jobs run to completion; and each source's rows,
// registered with the ratios they print.
#pragma once

#include <benchmark/benchmark.h>
#include <openssl/types.h>

#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "enco.h"

using encoBenchRatiosT = std::vector<BenchPairRatioReporter::ratioT>;

// The last completion of the engine, its output's bytes kept.
extern uint32_t encoBenchEvent_g;
extern std::vector<uint8_t> encoBenchOutput_g;

// The buffer pool, the utilities and the engine on its thread, as the
// application starts them; false if the engine could not start.
bool encoBenchStart();

// Serves the engine's completions until it has no work left.
void encoBenchServe();

// Attaches the channel the request describes, its user and callback set
// here; the channel, or 0 if the engine refused it.
uint32_t encoBenchAttach(encoChannelConfigT *request);

// One encode or decode job of the bytes to completion, its output in
// encoBenchOutput_g; false if it was refused or failed.
bool encoBenchJob(uint32_t channel, uint32_t operation, const uint8_t *data, uint32_t length);

void encoBenchDetach(uint32_t channel);

// An RSA-1024 key the engine generated: its key body (the key store's
// layout) and the same key as libcrypto's; false if generation failed.
bool encoBenchRsaKeyMake(std::vector<uint8_t> *body, EVP_PKEY **pkey);

// Each source registers its benchmarks and appends its ratio rows; false if
// its set-up failed.
bool encoBenchDesAdd(encoBenchRatiosT *ratios);
bool encoBenchRsaAdd(encoBenchRatiosT *ratios);
bool encoBenchHmacAdd(encoBenchRatiosT *ratios);
bool encoBenchLzsAdd(encoBenchRatiosT *ratios);

// The compressed sizes of LZS and zlib level 1 on the LZS rows' packets.
void encoBenchLzsSizesPrint();
