// The identity memories' faults for tests and people, on the 1-Wire PPROM
// files of the board directory:
//   pprom main|psu1|psu2 magic2    a second page carries the magic too
//   pprom main|psu1|psu2 badcheck  the page with the magic gets a wrong check word
//   pprom main|psu1|psu2 clear     no page carries the magic
// The memory reads the file again at the next reset pulse on its line.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "board_page_pprom.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_USAGE[] = "pprom takes: main|psu1|psu2 magic2|badcheck|clear";
constexpr char ERROR_NO_FILE[] = "pprom: the memory has no readable file";
constexpr char ERROR_NO_MAGIC[] = "pprom: no page of the memory carries the magic";
constexpr char ERROR_WRITE[] = "pprom: the memory's file cannot be written";

constexpr std::array<uint8_t, 4> MAGIC = {
    static_cast<uint8_t>(BOARD_PPROM_MAGIC >> 24), static_cast<uint8_t>(BOARD_PPROM_MAGIC >> 16),
    static_cast<uint8_t>(BOARD_PPROM_MAGIC >> 8), static_cast<uint8_t>(BOARD_PPROM_MAGIC)};

struct memoryNameT {
    const char *word;
    const char *file;
};

constexpr memoryNameT memories_f[] = {
    {"main", BOARD_PPROM_MAIN},
    {"psu1", BOARD_PPROM_PSU_LEFT},
    {"psu2", BOARD_PPROM_PSU_RIGHT},
};

enum class faultT { SecondMagic, BadCheck, Clear };

struct faultNameT {
    const char *word;
    faultT fault;
};

constexpr faultNameT faults_f[] = {
    {"magic2", faultT::SecondMagic},
    {"badcheck", faultT::BadCheck},
    {"clear", faultT::Clear},
};

uint8_t *pageAt(std::vector<uint8_t> &contents, size_t page)
{
    return contents.data() + BOARD_PPROM_ROM_SIZE + page * BOARD_PPROM_PAGE_SIZE;
}

// The first page carrying the magic, or BOARD_PPROM_PAGES.
size_t magicPageFind(std::vector<uint8_t> &contents)
{
    for (size_t page = 0; page < BOARD_PPROM_PAGES; page++) {
        if (std::equal(MAGIC.begin(), MAGIC.end(), pageAt(contents, page)))
            return page;
    }
    return BOARD_PPROM_PAGES;
}

// Applies the fault; an error text when the memory does not allow it.
const char *faultApply(faultT fault, std::vector<uint8_t> &contents)
{
    const size_t page = magicPageFind(contents);
    if (fault == faultT::Clear) {
        for (size_t index = 0; index < BOARD_PPROM_PAGES; index++)
            std::fill_n(pageAt(contents, index), MAGIC.size(), 0);
        return nullptr;
    }
    if (page == BOARD_PPROM_PAGES)
        return ERROR_NO_MAGIC;
    if (fault == faultT::SecondMagic)
        std::copy_n(pageAt(contents, page), BOARD_PPROM_PAGE_SIZE,
                    pageAt(contents, (page + 1) % BOARD_PPROM_PAGES));
    else
        pageAt(contents, page)[BOARD_PPROM_CHECK_AT + 1] ^= 0x01;
    return nullptr;
}

}  // namespace

std::string VornakControlPpromServe(const std::string &directory, boardPageT *,
                                    const std::string &argument)
{
    const size_t space = argument.find(' ');
    if (space == std::string::npos)
        return VornakControlError(ERROR_USAGE);
    const std::string memoryWord = argument.substr(0, space);
    const std::string faultWord = argument.substr(space + 1);
    const memoryNameT *memory = nullptr;
    for (const memoryNameT &entry : memories_f)
        memory = memoryWord == entry.word ? &entry : memory;
    const faultNameT *fault = nullptr;
    for (const faultNameT &entry : faults_f)
        fault = faultWord == entry.word ? &entry : fault;
    if (memory == nullptr || fault == nullptr)
        return VornakControlError(ERROR_USAGE);

    const std::string path = BoardPpromPath(directory, memory->file);
    std::ifstream input(path, std::ios::binary);
    std::vector<uint8_t> contents((std::istreambuf_iterator<char>(input)),
                                  std::istreambuf_iterator<char>());
    if (!input.is_open() || contents.size() != BOARD_PPROM_FILE_SIZE)
        return VornakControlError(ERROR_NO_FILE);
    if (const char *refusal = faultApply(fault->fault, contents))
        return VornakControlError(refusal);
    std::string reason;
    if (!BoardFileReplace(path, contents.data(), contents.size(), &reason))
        return VornakControlError(ERROR_WRITE);
    return VornakControlDone(("pprom " + argument).c_str());
}
