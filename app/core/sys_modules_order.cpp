// The two orders of the module table: the init order, in which application
// start calls the initialisers, and the configuration order, in which the
// configuration output calls the writers (seven modules stand twice in it,
// for a first and a second pass). Each list ends with 0.
#include "sysmod.h"

const uint32_t moduleInitOrder_g[MODULE_INIT_ORDER_LENGTH + 1] = {
    34, 47, 23, 35, 57, 36, 31, 56, 87, 102, 86, 37, 19, 14, 41, 42, 7, 109, 61, 17, 28, 73, 72,
    74, 13, 30, 2, 55, 3, 38, 68, 121, 18, 43, 46, 62, 5, 66, 50, 97, 105, 98, 94, 77, 59, 22, 33,
    75, 108, 52, 39, 40, 6, 4, 58, 8, 27, 45, 51, 24, 20, 21, 26, 70, 117, 48, 49, 69, 54, 67, 76,
    78, 79, 80, 96, 81, 82, 95, 83, 88, 93, 84, 85, 91, 92, 124, 140, 89, 120, 100, 99, 103, 101,
    107, 104, 53, 106, 110, 111, 112, 113, 118, 122, 136, 0,
};

const uint32_t moduleConfigOrder_g[MODULE_CONFIG_ORDER_LENGTH + 1] = {
    35, 34, 48, 45, 36, 43, 68, 23, 41, 42, 87, 102, 61, 19, 14, 3, 37, 55, 7, 109, 46, 2, 17, 30,
    121, 38, 67, 62, 91, 89, 92, 89, 92, 124, 140, 100, 120, 87, 102, 3, 70, 52, 5, 66, 97, 105,
    98, 13, 50, 94, 59, 71, 77, 51, 33, 26, 21, 24, 20, 39, 40, 58, 70, 117, 6, 8, 4, 27, 72, 28,
    73, 74, 75, 108, 57, 76, 78, 79, 80, 81, 82, 95, 84, 88, 93, 85, 91, 99, 101, 103, 107, 104,
    110, 111, 112, 113, 118, 122, 123, 136, 53, 0,
};

void moduleInitialisersRun(const moduleEntryT *table, moduleInitialisedT initialised)
{
    for (const uint32_t *module = moduleInitOrder_g; *module != 0; ++module) {
        if (table[*module].initialiser == nullptr)
            continue;
        table[*module].initialiser();
        if (initialised != nullptr)
            initialised(*module);
    }
}
