// Development mode: the launcher was given the application image as a host
// file, so there is no package: the image's bytes come from that file.
#include <cstdio>

#include "os.h"
#include "sms_package.h"

bool SmsDevelopmentModeIs() { return OsBootApplicationPathGet() != nullptr; }

uint32_t SmsDevelopmentImageRead(uint8_t *destination, uint32_t capacity, uint32_t *size)
{
    *size = 0;
    const char *path = OsBootApplicationPathGet();
    if (path == nullptr)
        return SMS_PACKAGE_ACCESS_FAILED;
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return SMS_PACKAGE_ACCESS_FAILED;
    uint32_t status = SMS_PACKAGE_ACCESS_FAILED;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && static_cast<unsigned long>(length) <= UINT32_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
        *size = static_cast<uint32_t>(length);
        if (*size > capacity)
            status = SMS_PACKAGE_IMAGE_TOO_BIG;
        else if (std::fread(destination, 1, *size, file) == *size)
            status = SMS_PACKAGE_OK;
    }
    std::fclose(file);
    return status;
}
