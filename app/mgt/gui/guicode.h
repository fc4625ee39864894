// The statement byte code of a GUI resource file: the codes of a page's
// statement block and of a page action's block, the layout of their
// operands and the limits the interpreter holds them to. The resource file
// builder writes these bytes and the interpreter reads them; both include
// this header.
//
// A statement is one code byte followed by its operands. Every multi-byte
// number is big-endian. A server insert is 5 bytes: module id (2), field
// id (2), object type (1).
//
// Codes of page blocks (an action block takes them too, except ELEMENT):
//
//   0x01 CREATE         module (2), object type (1)
//   0x02 CREATE_SELECT  module (2), object type (1), count (1, at most 3);
//                       per field: flag (1), field id (2), then for flag 0 a
//                       length (1) and that many bytes of comma-separated
//                       item text, for any other flag a server insert (5)
//                       whose text is the item text
//   0x03 JOIN           child insert (5), parent insert (5)
//   0x04 IF             length L (2, at most 255), L bytes of condition
//                       text, insert count N (1), N inserts (5 each)
//   0x05 ELSE
//   0x06 END_IF
//   0x07 FOR_EACH       insert (5): an object list (field 0), a list field
//                       of its current object, or a list variable
//   0x08 END_LOOP
//   0x09 ORDER          module (2), object type (1), field id (2), length L
//                       (2, at most 32), L bytes of comma-separated names
//   0x0a ELEMENT        element id (2), then one operand per attribute of
//                       the element in its order: an insert (5) for an
//                       attribute of kind 4, else a literal: a length byte
//                       L (0 to 254) and L bytes, or 0xFF and a 32-bit
//                       resource file offset of a stored value (flag byte
//                       0, length (2), the bytes); page blocks only
//   0x0d SET            length L (2, at most 255), L bytes of assignment
//                       text, insert count N (1), N inserts; the first
//                       insert is the target variable. The text is the six
//                       characters "%s := " and the expression: words
//                       separated by blanks, each "%s" taking the next
//                       insert ("%s := %s + 5")
//   0x0f CALL           row of the CALL/CHECK table (1), length L (2, at
//                       most GUI_CALL_ARGUMENT_MAX), L bytes of argument
//                       text; the command buffer's first line, when it has
//                       one, is the argument instead (the buffer is cleared)
//   0x14 MAKE_COMMAND   length L (2, below 2068), L bytes of template,
//                       insert count N (1), N inserts (5 each), one per %s:
//                       command lines for the command buffer
//   0x1e CLEAR          insert (5) naming a variable
//   0x25 PRINT_DEBUG    keep flag (1)
//
// Codes of action blocks only. A page name is a fixed field of
// GUI_PAGE_OPERAND_SIZE bytes, NUL-ended inside it (empty: "MAIN"); a
// counted text is a length byte n and n bytes (no NUL):
//
//   0x0b STORE_INPUTS        (none) the form's values into the page's
//                            variables; runs in a skipped branch too
//   0x0c CHECK_INPUTS        (none) checks them; an invalid one ends the
//                            action on the page before (the page history)
//   0x0e GOTO_PAGE           page name
//   0x10 PAGE_BACK           (none) the page history's top page
//   0x11 PAGE_PUSH           (none) the current page onto the history
//   0x12 RETURN_IF_ERRORS    (none) a command error ends the action on the
//                            page before
//   0x13 REMEMBER_PAGE       (none) no effect
//   0x15 RUN_COMMANDS        (none) the command buffer's lines, now
//   0x16 RUN_COMMANDS_DELAYED delay (2, ticks of 100 ms; 0: now, ignoring
//                            earlier command errors)
//   0x17 GUI_SETTING         kind (1, GUI_SETTING_*), value (1)
//   0x18 WRITE_FILE          counted text (file name, n at most
//                            GUI_FILE_OPERAND_MAX), mode (1,
//                            GUI_WRITE_FILE_*): the buffer's lines, each
//                            ended by CR LF
//   0x19 WRITE_CONFIG_GUI    (none) writes "config.gui"
//   0x1a SHOW_COMMAND_OUTPUT (none) the buffer's first line as a page
//                            command whose output the current page shows;
//                            ends the action
//   0x1b LIST_ADD            insert (5) of a list variable: the buffer's
//                            "name = value" (or "name") as a new item
//   0x1c LIST_REMOVE         insert (5): the item the buffer's line names
//   0x1d LIST_NAMES          insert (5), counted text (value, its first
//                            GUI_LIST_VALUE_OPERAND_MAX characters count):
//                            the names of the items with that value,
//                            comma-separated, onto the command being built
//   0x1f COMMAND_ERROR       (none) the buffer's text as a command error
//   0x20 RESET_PAGE          page name (none such: the current page): its
//                            variables back to their initial values
//   0x21 SAVE_FILE_VARIABLE  insert (5) of a file variable: its contents to
//                            the file its uploaded name gives
//   0x22 CREATE_CONFIG       counted text (file name, n at most
//                            GUI_FILE_OPERAND_MAX), kind (1,
//                            GUI_CREATE_CONFIG_*): queues "create conf=NAME"
//   0x23 WAIT                type (1), parameter (1), time (1)
//   0x24 LIST_CONTAINS       insert (5), counted text (value, as LIST_NAMES;
//                            the buffer's first line instead when it has
//                            one): callResultText "1" or "0"
//   0x26 CLEAR_ERRORS        (none) empties the command error list
//
// Every other code is an incorrect statement: 0x00, 0x0a and codes above
// 0x26 in an action block; in a page block every action-only code too.
//
// Refusals (the data error page; the block stops after the statement): an
// IF or SET length above 255, an ORDER length above 32, a CREATE_SELECT of
// more than three fields, an IF or FOR_EACH that would open a level past
// the twentieth, a FOR_EACH run inside two running loops (it would need a
// third loop slot), a CALL argument above GUI_CALL_ARGUMENT_MAX, a file
// name of WRITE_FILE or CREATE_CONFIG above GUI_FILE_OPERAND_MAX, a
// GUI_SETTING kind not listed, and a statement whose operands run past the
// end of the block. A condition word longer than 63 characters is cut to
// its first 63.
#pragma once

#include <cstdint>

inline constexpr uint8_t GUI_CODE_CREATE = 0x01;
inline constexpr uint8_t GUI_CODE_CREATE_SELECT = 0x02;
inline constexpr uint8_t GUI_CODE_JOIN = 0x03;
inline constexpr uint8_t GUI_CODE_IF = 0x04;
inline constexpr uint8_t GUI_CODE_ELSE = 0x05;
inline constexpr uint8_t GUI_CODE_END_IF = 0x06;
inline constexpr uint8_t GUI_CODE_FOR_EACH = 0x07;
inline constexpr uint8_t GUI_CODE_END_LOOP = 0x08;
inline constexpr uint8_t GUI_CODE_ORDER = 0x09;
inline constexpr uint8_t GUI_CODE_ELEMENT = 0x0a;
inline constexpr uint8_t GUI_CODE_SET = 0x0d;
inline constexpr uint8_t GUI_CODE_CALL = 0x0f;
inline constexpr uint8_t GUI_CODE_MAKE_COMMAND = 0x14;
inline constexpr uint8_t GUI_CODE_CLEAR = 0x1e;
inline constexpr uint8_t GUI_CODE_PRINT_DEBUG = 0x25;
// The codes only page actions run.
inline constexpr uint8_t GUI_CODE_STORE_INPUTS = 0x0b;
inline constexpr uint8_t GUI_CODE_CHECK_INPUTS = 0x0c;
inline constexpr uint8_t GUI_CODE_GOTO_PAGE = 0x0e;
inline constexpr uint8_t GUI_CODE_PAGE_BACK = 0x10;
inline constexpr uint8_t GUI_CODE_PAGE_PUSH = 0x11;
inline constexpr uint8_t GUI_CODE_RETURN_IF_ERRORS = 0x12;
inline constexpr uint8_t GUI_CODE_REMEMBER_PAGE = 0x13;
inline constexpr uint8_t GUI_CODE_RUN_COMMANDS = 0x15;
inline constexpr uint8_t GUI_CODE_RUN_COMMANDS_DELAYED = 0x16;
inline constexpr uint8_t GUI_CODE_GUI_SETTING = 0x17;
inline constexpr uint8_t GUI_CODE_WRITE_FILE = 0x18;
inline constexpr uint8_t GUI_CODE_WRITE_CONFIG_GUI = 0x19;
inline constexpr uint8_t GUI_CODE_SHOW_COMMAND_OUTPUT = 0x1a;
inline constexpr uint8_t GUI_CODE_LIST_ADD = 0x1b;
inline constexpr uint8_t GUI_CODE_LIST_REMOVE = 0x1c;
inline constexpr uint8_t GUI_CODE_LIST_NAMES = 0x1d;
inline constexpr uint8_t GUI_CODE_COMMAND_ERROR = 0x1f;
inline constexpr uint8_t GUI_CODE_RESET_PAGE = 0x20;
inline constexpr uint8_t GUI_CODE_SAVE_FILE_VARIABLE = 0x21;
inline constexpr uint8_t GUI_CODE_CREATE_CONFIG = 0x22;
inline constexpr uint8_t GUI_CODE_WAIT = 0x23;
inline constexpr uint8_t GUI_CODE_LIST_CONTAINS = 0x24;
inline constexpr uint8_t GUI_CODE_CLEAR_ERRORS = 0x26;

// Action operands: a page name field (NUL inside it, empty for MAIN) and
// the longest file name WRITE_FILE and CREATE_CONFIG take.
inline constexpr uint32_t GUI_PAGE_OPERAND_SIZE = 50;
inline constexpr uint32_t GUI_FILE_OPERAND_MAX = 38;
// The longest MAKE_COMMAND template.
inline constexpr uint32_t GUI_COMMAND_TEMPLATE_MAX = 2067;

// A server insert in the statement stream and in attribute operands.
inline constexpr uint32_t GUI_INSERT_SIZE = 5;

// Operand limits.
inline constexpr uint32_t GUI_CONDITION_TEXT_MAX = 255;  // IF and SET text
inline constexpr uint32_t GUI_ORDER_TEXT_MAX = 32;
inline constexpr uint32_t GUI_SELECT_FIELDS_MAX = 3;
inline constexpr uint32_t GUI_OPERAND_WORD_MAX = 63;  // one condition word
inline constexpr uint32_t GUI_CALL_ARGUMENT_MAX = 1000;
inline constexpr uint32_t GUI_LIST_VALUE_OPERAND_MAX = 30; // characters that count

// GUI_SETTING kinds: every client logs in again (the value unused), the
// next page uses the objects already fetched (value not 0) or fetches them
// again (0), the config.gui option word, and the content type of the next
// response from the command buffer's first line.
inline constexpr uint8_t GUI_SETTING_LOGIN_AGAIN = 1;
inline constexpr uint8_t GUI_SETTING_LOCAL_DATA = 2;
inline constexpr uint8_t GUI_SETTING_OPTION_WORD = 3;
inline constexpr uint8_t GUI_SETTING_CONTENT_TYPE = 6;

// WRITE_FILE modes: keep the first GUI_WRITE_FILE_KEPT bytes of an existing
// file and add the lines; write only when there is no such file; any other
// mode replaces the file.
inline constexpr uint8_t GUI_WRITE_FILE_APPEND = 1;
inline constexpr uint8_t GUI_WRITE_FILE_CREATE = 3;
inline constexpr uint32_t GUI_WRITE_FILE_KEPT = 2032;

// CREATE_CONFIG kinds: the configuration file of installation slot 0; the
// command buffer's first line (a ".cfg" name the file store takes) or else
// the operand; any other kind that of slot 1.
inline constexpr uint8_t GUI_CREATE_CONFIG_SLOT0 = 1;
inline constexpr uint8_t GUI_CREATE_CONFIG_NAMED = 3;

// Selection field flags of CREATE_SELECT.
inline constexpr uint8_t GUI_SELECT_LITERAL = 0;  // any other: an insert

// Element attributes: the kind byte of the element table that makes an
// attribute a server insert, and the literal length byte that says the
// value is stored in the resource file at a 32-bit offset.
inline constexpr uint8_t GUI_ATTRIBUTE_INSERT = 4;
inline constexpr uint8_t GUI_ATTRIBUTE_STORED = 0xFF;
inline constexpr uint8_t GUI_STORED_VALUE_FLAG = 0;  // first byte of a stored value

// The special server insert modules: the GUI module's page (object type 5)
// and global (6) variables, and from GUI_INSERT_PAGE_BASE on the variables
// of the page numbered (module - GUI_INSERT_PAGE_BASE) x 256 + object type.
inline constexpr uint16_t GUI_INSERT_MODULE = 93;
inline constexpr uint8_t GUI_INSERT_PAGE_VARIABLES = 5;
inline constexpr uint8_t GUI_INSERT_GLOBAL_VARIABLES = 6;
inline constexpr uint32_t GUI_INSERT_PAGE_BASE = 50000;

// The interpreter's stacks: condition levels and FOR_EACH loop slots.
inline constexpr uint32_t GUI_CONDITION_LEVELS = 20;
inline constexpr uint32_t GUI_LOOP_SLOTS = 2;
