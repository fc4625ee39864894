// Watchdog objects: a timerfd in the granting process, watched by the
// process's expiry thread, and an eventfd doorbell that refreshes it. A link
// holds only the doorbell, so it can refresh and do nothing else. Internal
// to the operating-system layer.
#pragma once

#include <memory>
#include <vector>

#include "os_fd.h"
#include "os_object.h"
#include "os_transfer.h"

// Kinds of the records made here, beyond those of os_object.h.
inline constexpr osKindT OS_KIND_WATCHDOG = osKindT::Watchdog;
inline constexpr osKindT OS_KIND_WATCHDOG_LINK = osKindT::WatchdogLink;

// A link crosses a connection as one descriptor, its doorbell.
osErrorT OsWatchdogLinkExport(osRecordT &link, osObjectExportT *exported);
// A link record for a doorbell received from elsewhere: FrameMalformed for
// another descriptor count, IllegalDescriptor when it is not an eventfd.
osErrorT OsWatchdogLinkImport(std::vector<osFdT> &descriptors, std::shared_ptr<osRecordT> *record);
