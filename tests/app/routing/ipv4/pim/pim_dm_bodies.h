// Bodies of the dense-mode messages a neighbour sends, built with the
// message builders, for tests that hand them to the receive path.
#pragma once

#include <cstdint>
#include <vector>

#include "pim4msg.h"

using pimBodyT = std::vector<uint8_t>;

// The body a builder writes (`build` gets the writer).
template <typename buildT>
pimBodyT pimBodyOf(buildT build)
{
    uint8_t buffer[PIM4_HDR_LEN + 64];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    build(&writer);
    return pimBodyT(buffer + PIM4_HDR_LEN, buffer + PIM4_HDR_LEN + writer.bodyLength);
}

// A Join/Prune of one (S,G) naming `upstream`, holdtime 210.
inline pimBodyT pimDmJoinPruneBody(uint32_t upstream, uint32_t source, uint32_t group, bool join)
{
    return pimBodyOf([&](pim4WriterT *writer) {
        pim4JPMsgStart(writer, upstream, 210);
        pim4JPGroupAdd(writer, group, 32, join ? 1 : 0);
        if (!join)
            writer->msg[PIM4_HDR_LEN + 10 + 8 + 3] = 1;  // the one source is pruned
        pim4EncSourcePut(writer, source, 0, 32);
    });
}

// A Graft or Graft-Ack of one (S,G) naming `upstream`.
inline pimBodyT pimDmGraftBody(uint32_t upstream, uint32_t source, uint32_t group)
{
    return pimBodyOf([&](pim4WriterT *writer) { pim4GraftBuild(writer, upstream, group, source); });
}

// A State Refresh of (S,G) with preference 110, metric 2 and interval 60.
inline pimBodyT pimDmRefreshBody(uint32_t source, uint32_t group, uint32_t originator, uint32_t ttl, uint32_t flags)
{
    pim4StateRefreshT refresh{};
    refresh.group = {group, 32};
    refresh.source = source;
    refresh.originator = originator;
    refresh.preference = 110;
    refresh.metric = 2;
    refresh.maskLength = 32;
    refresh.ttl = ttl;
    refresh.flags = flags;
    refresh.interval = 60;
    return pimBodyOf([&](pim4WriterT *writer) { pim4StateRefreshBuild(writer, &refresh); });
}
