// The image header's byte form at offset 0 of a release-type file.
#include "ipgbytes.h"
#include "loader_text.h"

void loaderImageHeaderEncode(const loaderImageHeaderT *header, uint8_t *bytes)
{
    ipPut32(bytes, header->type);
    ipPut32(bytes + 4, header->releaseMajor);
    ipPut16(bytes + 8, header->releaseThird);
    ipPut16(bytes + 10, header->releaseMinor);
    ipPut32(bytes + 12, header->version);
    ipPut32(bytes + 16, header->model);
    ipPut32(bytes + 20, header->segmentCount);
}

void loaderImageHeaderDecode(const uint8_t *bytes, loaderImageHeaderT *header)
{
    header->type = ipGet32(bytes);
    header->releaseMajor = ipGet32(bytes + 4);
    header->releaseThird = ipGet16(bytes + 8);
    header->releaseMinor = ipGet16(bytes + 10);
    header->version = ipGet32(bytes + 12);
    header->model = ipGet32(bytes + 16);
    header->segmentCount = ipGet32(bytes + 20);
}
