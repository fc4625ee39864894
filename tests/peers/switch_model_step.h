// Turns of a switch-chip model in step mode run from a test: the frames
// waiting on the veth attachments, a model step, device 0's interrupt as
// the dispatch thread takes it and the switch idle entry's work, until a
// condition holds.
#pragma once

#include <chrono>
#include <initializer_list>
#include <thread>

#include "mono.h"
#include "pssVekAppIntWa.h"
#include "switch.h"
#include "switchkit_attach.h"
#include "switchkit_test.h"

// Runs turns until `done` holds (true) or `limit` has passed (false);
// attachments that are null are not read.
template <typename F>
bool SwitchModelRunUntil(std::initializer_list<switchKitAttachmentT *> attachments, F done,
                         std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        uint32_t frames = 0;
        for (switchKitAttachmentT *attachment : attachments)
            if (attachment != nullptr)
                SwitchKitAttachReceive(attachment, &frames);
        SwitchKitTestStep();
        monoAppIntLock();
        pssVekAppPpIntService(0);
        monoAppIntUnlock();
        for (int pass = 0; pass < 10 && switchWork_g != 0; ++pass)
            switchIdleEntry();
        if (done())
            return true;
        // The turns' step: frames from the hosts come in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
