// The agent: one thread per process that serves the receives posted on
// receive handlers' activities (priority 251), so a message is taken and
// answered while the task that owns the activity is busy. Internal to the
// operating-system layer.
#pragma once

#include <cstdint>
#include <memory>

#include "os_activity.h"

// Watches the connection of a receive handler's activity; the agent calls
// OsReceiveServe when it may hold a frame. The post is one-shot. *key
// names it for OsAgentWithdraw.
osErrorT OsAgentPost(const std::shared_ptr<osActivityRecordT> &activity,
                     osConnectionRecordT &connection, uint64_t *key);
void OsAgentWithdraw(uint64_t key);
