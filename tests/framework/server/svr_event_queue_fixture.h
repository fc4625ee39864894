// Feeding a thread's interrupt receive queue the way a server thread does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "svr_communication.h"
#include "svr_context.h"
#include "svr_message.h"

namespace svrchild {

// Sends `count` first-reply messages (type 9) to the interrupt receive queue
// of the thread ownerTid, as a server thread does, from a framework thread of
// this process; gives each send's status.
inline std::vector<svrStatusT> repliesSend(uint32_t ownerTid, int count)
{
    std::vector<svrStatusT> statuses;
    std::thread([&] {
        ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
        osObjectT queue = 0;
        const std::string name = "int:" + std::to_string(ownerTid);
        ASSERT_EQ(OsResourceRequest(name.c_str(), nullptr, &queue), Success);
        for (int index = 0; index < count; ++index) {
            svrHandleT message = 0;
            ASSERT_EQ(MsgCreate(&message), SVR_STATUS_SUCCESS);
            MsgAddValue(message, 7);
            SvrMsgTransHeaderSet(message, SVR_MSG_TYPE_FIRST_REPLY, 0x02000001, 0x01000001, 5);
            osBufferT descriptor = {};
            statuses.push_back(SvrMsgTransmit(message, queue, &descriptor, SVR_COMM_METHOD_COPY,
                                              SvrThreadContextGet()));
        }
    }).join();
    return statuses;
}

}  // namespace svrchild
