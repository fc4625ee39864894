// On this host the CPU's Ethernet controllers are models in the application
// process: made from the board description's "ethernet" section and started
// before the drivers touch their registers. They reach the buffer pool for
// their DMA and raise their interrupt vectors through the application's
// interrupt dispatch.
#include <cstdio>
#include <string>

#include "eth.h"
#include "ethmodel.h"
#include "mono.h"
#include "mono_app_int.h"

namespace {

bool ethHostPhysToVirt_f(uintptr_t physical, uintptr_t *address) { return monoAppBufferPhysToVirt(physical, address); }

void ethHostIrqRaise_f(uint32_t vector) { monoAppInterruptRaise(static_cast<uint16_t>(vector)); }

}  // namespace

void ethHostModelsStart()
{
    boardDescriptionT board{};
    std::string reason;
    if (!BoardDescriptionRead(&board, &reason)) {
        std::fprintf(stderr, "ethernet: no controller models: %s\n", reason.c_str());
        return;
    }
    const auto base = reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base);
    const ethModelHostT host = {ethHostPhysToVirt_f, ethHostIrqRaise_f, base, monoAppBufferPool_g.poolEnd - base};
    const ethModelStatusT status = EthModelFromBoard(board, host, &reason);
    if (status == ethModelStatusT::BadParam)
        return;
    // A wire that could not be attached stays "none"; the unit runs on.
    if (status == ethModelStatusT::Fail)
        std::fprintf(stderr, "ethernet: %s\n", reason.c_str());
    EthModelStart();
}

uint32_t ethHostForwardSourceIs(uint32_t address)
{
    for (const ethModelControllerT controller :
         {ethModelControllerT::Tsec1, ethModelControllerT::Tsec2, ethModelControllerT::Fec}) {
        uint32_t source = 0;
        if (EthModelForwardSourceGet(controller, &source) == ethModelStatusT::Ok && source == address)
            return 1;
    }
    return 0;
}
