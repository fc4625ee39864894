// The descriptors that carry an object to another process, and the record
// built on them there. Used by connections and the resource manager's
// broker. Internal to the operating-system layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "os_fd.h"
#include "os_object.h"

inline constexpr size_t OS_OBJECT_DESCRIPTORS_MAX = OS_RECORD_DESCRIPTORS_MAX;

// An object ready to be passed: the descriptors to send (borrowed from the
// record or owned here, as the kind needs).
struct osObjectExportT {
    uint32_t kind = 0;
    std::vector<osFdT> owned;
    std::vector<int> descriptors;
};

// ObjectNotTransferable for a kind that cannot cross a process.
osErrorT OsObjectExport(osRecordT &object, osObjectExportT *exported);
// A record of the calling process for an object of `kind` received as
// `descriptors` (which it takes). FrameMalformed for a wrong count or kind.
osErrorT OsObjectImport(uint32_t kind, std::vector<osFdT> &descriptors,
                        std::shared_ptr<osRecordT> *record);
