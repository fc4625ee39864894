// The client that holds the open image: the thread whose transaction
// opened it, found through the channel the framework keeps for each client
// thread. When that channel closes (the client's AddressSpace or thread
// ended, its transactions aborted), the image is released, so a client that
// dies with the image open does not block the area until the next restart.
#include "fallback_server_int.h"
#include "svr_communication.h"

void FallbackClientGoneCheck()
{
    fallbackOpenImageT &image = fallbackOpenImage_g;
    // Thread handles are never 0: 0 is an opener that could not be told.
    if (!image.open || image.client == 0)
        return;
    if (SvrClientChannelExists(image.client))
        return;
    // An image being written keeps its header without size and CRC, so it
    // reads as an unfinished write until the area is resized.
    image.open = FALSE;
}
