// Linkable connection ends: each procurer of a linkable end gets sockets of
// its own whose frames reach the registered end's peer, which answers every
// frame on the sockets it came from. Internal to the operating-system layer.
#pragma once

#include <memory>
#include <vector>

#include "os_connection.h"

// Makes a procurer's end for the registered end `registered`: a new pair of
// sockets whose far halves travel to the peer in a link frame (not waited
// for; the peer attaches them when it next looks for frames). The new end
// is a record of the calling process.
osErrorT OsLinkCreate(osConnectionRecordT &registered, std::shared_ptr<osRecordT> *procurerEnd);

// Takes the link frame waiting at `source` and attaches its sockets as a
// member of `connection` (call with receiveLock held). A malformed link
// frame is dropped.
void OsLinkMemberAttach(osConnectionRecordT &connection, const osFrameSourceT &source);
// Attaches the sockets of a link frame already read (`received` bytes with
// these descriptors) as a member, or drops a malformed one (call with
// receiveLock held).
void OsLinkMemberAdd(osConnectionRecordT &connection, size_t received,
                     std::vector<osFdT> descriptors);
