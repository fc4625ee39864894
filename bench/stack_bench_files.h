// File distribution between two booted units against a plain TCP copy
// over the same hub bridge (stack_bench_files.cpp).
#pragma once

// Prints bytes/s of COPY between units and of socat, and their ratio.
void stackFilesBench();
