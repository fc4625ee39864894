// The checks the dynamic loader makes before it writes anything: the name
// becomes a memory-file name and, on the fallback route, a host file name,
// so it is held to a plain lower-case base name; the bytes must be an
// executable this host can run.
#include <cstddef>
#include <cstring>
#include <elf.h>

#include "os.h"
#include "os_loader_int.h"

namespace {

#if defined(__x86_64__)
constexpr uint16_t OS_LOADER_HOST_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t OS_LOADER_HOST_MACHINE = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t OS_LOADER_HOST_MACHINE = EM_386;
#elif defined(__arm__)
constexpr uint16_t OS_LOADER_HOST_MACHINE = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t OS_LOADER_HOST_MACHINE = EM_RISCV;
#else
#error "no ELF machine known for this host"
#endif

constexpr uint8_t OS_LOADER_HOST_CLASS = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr size_t OS_LOADER_HEADER_SIZE =
    sizeof(void *) == 8 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
constexpr uint8_t OS_LOADER_HOST_DATA =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// e_type and e_machine follow the 16-byte identification in both classes.
constexpr size_t OS_LOADER_TYPE_OFFSET = EI_NIDENT;
constexpr size_t OS_LOADER_MACHINE_OFFSET = EI_NIDENT + 2;

// A half-word of the header in the image's byte order (checked to be ours).
uint16_t HalfGet(std::span<const uint8_t> image, size_t offset)
{
    const uint16_t first = image[offset];
    const uint16_t second = image[offset + 1];
    return OS_LOADER_HOST_DATA == ELFDATA2LSB ? static_cast<uint16_t>(first | second << 8)
                                              : static_cast<uint16_t>(first << 8 | second);
}

bool NameCharacterAllowed(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool OsLoaderNameCheck(const char *name)
{
    if (name == nullptr)
        return false;
    const size_t length = strnlen(name, OS_LOADER_NAME_MAX + 1);
    if (length == 0 || length > OS_LOADER_NAME_MAX)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (!NameCharacterAllowed(name[i]))
            return false;
    }
    return true;
}

bool OsLoaderImageCheck(std::span<const uint8_t> image)
{
    if (image.data() == nullptr || image.size() < OS_LOADER_HEADER_SIZE)
        return false;
    if (std::memcmp(image.data(), ELFMAG, SELFMAG) != 0)
        return false;
    if (image[EI_CLASS] != OS_LOADER_HOST_CLASS || image[EI_DATA] != OS_LOADER_HOST_DATA)
        return false;
    const uint16_t type = HalfGet(image, OS_LOADER_TYPE_OFFSET);
    if (type != ET_EXEC && type != ET_DYN)
        return false;
    return HalfGet(image, OS_LOADER_MACHINE_OFFSET) == OS_LOADER_HOST_MACHINE;
}
