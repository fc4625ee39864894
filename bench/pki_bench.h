// The PKI benchmark's shared parts: the buffer pool, the utilities, the
// encryption engine and the PKI module started as the application starts
// them, with this thread as the main loop; and the ratio rows each source
// registers.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"

using pkiBenchRatiosT = std::vector<BenchPairRatioReporter::ratioT>;

// The pool, the utilities, the engine on its thread and the PKI module;
// false if any could not start.
bool pkiBenchStart();
// The main loop's PKI and engine rows until neither has work.
void pkiBenchServe();

// Certificate parses and three-level chain validations (RSA-1024 and
// RSA-2048) against libcrypto's d2i_X509 and X509_verify_cert on the same
// certificates; false if their set-up failed.
bool pkiBenchValidateRegister(pkiBenchRatiosT *ratios);
