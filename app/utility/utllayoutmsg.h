// The layout helpers' diagnostic texts (module-private).
#pragma once

inline constexpr char PRINT_MLINE_INDENT_BAD[] =
    "\r\n\r\n  printMLine: Indent level %u is incorrect!\r\n         Should be between -1 and %u.\r\n\r\n";
inline constexpr char PRINT_MLINE_LABEL_LONG[] =
    "\r\n\r\n  printMLine: Label length is too long! Should be %u or less.\r\n\r\n";
inline constexpr char PRINT_COUNTER_LHS_BAD[] =
    "\r\n\r\n  printCounter: LHS of column 1 must be 1 or greater, not %u.\r\n\r\n";
inline constexpr char PRINT_COUNTER_COLUMN_BAD[] =
    "\r\n\r\n  printCounter: Column number %u is invalid.\r\n\r\n";
inline constexpr char PRINT_COUNTER_INDENT_BAD[] =
    "\r\n\r\n  printCounter: Indent level %u is incorrect!\r\n         Should be between -1 and %u.\r\n\r\n";
inline constexpr char PRINT_COUNTER_LABEL_LONG[] =
    "\r\n\r\n  printCounter: Label %s (%u chars) is too long  for this situation!\r\n"
    "         Should be %u characters or less.\r\n\r\n";
inline constexpr char PRINT_LABEL_LHS_BAD[] =
    "\r\n\r\n  printCounterLabel: LHS of column 1 must be 1 or greater, not %u.\r\n\r\n";
inline constexpr char PRINT_LABEL_OVERLAP[] =
    "\r\n\r\n  printCounterLabel: RHS of column 1 (%u) overlaps LHS of column 2 (%u).\r\n\r\n";
inline constexpr char PRINT_LABEL_TOO_WIDE[] =
    "\r\n\r\n  printCounterLabel: RHS of column 2 (%u) is greater than maximum screen width (%u).\r\n\r\n";
inline constexpr char PRINT_LABEL_COLUMN_BAD[] =
    "\r\n\r\n  printCounterLabel: Column number %u is invalid.\r\n\r\n";
inline constexpr char PRINT_LABEL_INDENT_BAD[] =
    "\r\n\r\n  printCounterLabel: Indent level %u is incorrect!\r\n         Should be between -1 and %u.\r\n\r\n";
inline constexpr char PRINT_LABEL_LONG[] =
    "\r\n\r\n  printCounterLabel: Output in column %u (%u chars) too long.\r\n Should be %u or less.\r\n\r\n";
inline constexpr char PRINT_CONFIG_START_LONG_1[] =
    "\r\n\r\n\r\nprintConfigCmdInit: The command start string you are using below is TOO LONG!\r\n";
inline constexpr char PRINT_CONFIG_START_LONG_2[] =
    "\r\nprintConfigCmdInit: It should be at most %u characters long\r\n";
inline constexpr char PRINT_CONFIG_START_LONG_3[] = "\r\n\r\nprintConfigCmdInit: %s\r\n\r\n\r\n";
inline constexpr char PRINT_CONFIG_ITEM_LONG_1[] =
    "\r\n\r\n\r\nprintConfigCmd: The command item string you are using below is TOO LONG!\r\n";
inline constexpr char PRINT_CONFIG_ITEM_LONG_2[] =
    "\r\nprintConfigCmd: It should be at most %u characters long\r\n";
inline constexpr char PRINT_CONFIG_ITEM_LONG_3[] = "\r\n\r\nprintConfigCmd: %s\r\n\r\n\r\n";
inline constexpr char PRINT_CONFIG_HEADER[] = "\r\n# %s configuration\r\n";
inline constexpr char PRINT_CONFIG_HEADER_MODULE[] = "\r\n# %m configuration\r\n";
inline constexpr char PRINT_LINE_END[] = "\r\n";
