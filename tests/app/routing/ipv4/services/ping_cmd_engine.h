// What the command tests' stand-in engine recorded (ping_cmd_engine.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ping.h"
#include "trace.h"

struct pingCmdLookupT {
    uint32_t owner;
    std::string name;
    uint32_t kind;
};
struct pingCmdFinishT {
    uint32_t owner;
    uint32_t index;
};

struct pingCmdEngineT {
    std::vector<uint32_t> pingStarts;
    std::vector<uint32_t> traceStarts;
    std::vector<pingCmdFinishT> pingFinishes;
    std::vector<pingCmdFinishT> traceFinishes;
    std::vector<pingCmdLookupT> lookups;
    bool lookupStarts = true;  // what pingDnsLookupStart answers
    uint32_t pollDisables = 0;
    std::vector<std::string> pollRecords;  // names of the poll records run
};
extern pingCmdEngineT pingCmdEngine_g;
