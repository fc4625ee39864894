// Task and AddressSpace objects that cross processes: {pid, tid, name} in a
// sealed identity record plus a pidfd of the process. Internal to the
// operating-system layer.
#pragma once

#include <memory>
#include <vector>

#include "os.h"
#include "os_fd.h"
#include "os_object.h"
#include "os_transfer.h"

// Kinds of the records made here, beyond those of os_object.h: a task
// received from a connection, and an AddressSpace (this one or a received one).
inline constexpr osKindT OS_KIND_TASK_RECEIVED = osKindT::TaskReceived;
inline constexpr osKindT OS_KIND_ADDRESS_SPACE = osKindT::AddressSpace;

// True for the kinds OsTaskObjectExport passes: local tasks, received tasks
// and AddressSpaces.
bool OsTaskObjectIsPassable(osKindT kind);
// The object crosses a connection as two descriptors: a pidfd of its process
// and its sealed identity record.
osErrorT OsTaskObjectExport(osRecordT &object, osObjectExportT *exported);
// A record for a task or AddressSpace received from elsewhere: FrameMalformed
// for another descriptor count, IllegalDescriptor when the descriptors are not
// a pidfd and an identity record of the same process.
osErrorT OsTaskObjectImport(uint32_t kind, std::vector<osFdT> &descriptors,
                            std::shared_ptr<osRecordT> *record);

// The AddressSpace's name, for a fault handler (async-signal-safe).
void OsAddressSpaceNameCopy(char (&name)[OS_ADDRESS_SPACE_NAME_MAX + 1]);
