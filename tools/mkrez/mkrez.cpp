// mkrez: makes a GUI resource file from page source files.
//
//   mkrez OUT.rez --model-name NAME [--model-code CODE] [--type N]
//         [--language N] [--builder V.V] [--release XX] [--date DD/MM/YYYY|now]
//         [--format N] [--bad-checksum] [--no-main] [--filler-files N]
//         [--filler-size BYTES] [--size-rest N] SOURCE...
//
// The header takes the model name (at most 31 characters), the model code
// (at most 4 characters; empty: the file fits every model), the GUI type
// (0..7, default 2 "Layer 3 Switch"), the language (0..13, default 0
// English), the builder version (3 characters), the release code (2
// characters) and the creation date. The other options make files for the
// loader's tests: --format writes another format number, --bad-checksum a
// checksum that does not match, --no-main leaves the page MAIN out,
// --filler-files adds that many embedded files of --filler-size bytes
// ("fill00001.bin" on), and --size-rest makes the file size leave that rest
// (1..3) when divided by 4.
//
// The page source, line by line ('#' starts a comment line; a value with
// blanks is written in double quotes, with \" \\ \n \r \t):
//
//   define NAME 87.3          a name for dotted numbers in references
//   file NAME PATH            an embedded file (name up to 15 characters),
//                             PATH from the source file's folder
//   settings NAME             the settings file (name up to 14 characters):
//   Version=1.0               its name=value lines up to "end", written
//   end                       with CR LF
//   global NAME ATTRS         a global variable (attributes below)
//   element NAME SLOT:insert SLOT:literal ...
//   <td class="{SLOT}">{SLOT}</td>   the template up to "end": {SLOT} marks
//   end                       an attribute slot, {{ a brace
//   page NAME ATTRS           a page up to "end": attributes
//                             number=N mode=none|non_local|wiz_add|wiz_set
//                             access=none|single|multi
//                             type=none|content|popup|help|control|inline|user|N
//                             privilege=user|manager|officer
//     var NAME ATTRS          a page variable
//     action NAME ... end     an action and its statements
//     statements and HTML lines
//   end
//
// Variable attributes: type=none|text|netmask|file|list|number|N (none,
// the default, takes no value from a form) number=N init="..."
// error="..." depvalue="..." min=N max=N length=N insert=REF
// require=none|required|dependent|optional depends=VARIABLE
// chars=digit|all|printable|name|hex|N (name: letters, digits, '_', '-')
// check=none|length|range|cfg (cfg: an uploaded file must be a
// configuration script) nv (non-volatile).
//
// A reference REF names a server insert: "m.t.f" in numbers or defined
// names (module, object type, field), "m.t" for an object list (field 0),
// a variable name (the page's own, else a global one), or "PAGE:NAME" for
// a variable of another page. In statements a reference may stand in
// braces.
//
// Statements, one a line, as the interpreter runs them:
//   CREATE REF                          CREATE_SELECT REF FIELD="text" FIELD={REF}
//   JOIN {CHILD} {PARENT}               ORDER {REF} name,name,...
//   IF text with {REF} inserts          ELSE   END_IF
//   FOR_EACH {REF}                      END_LOOP
//   SET {VARIABLE} := words with {REF}  CLEAR {VARIABLE}
//   ELEMENT NAME SLOT={REF} SLOT="text" SLOT=@"text kept in the file"
//   CALL N "argument"                   PRINT_DEBUG [keep]
//   BYTES 0b 00 ...                     bytes as they are, for test files
//   MAKE_COMMAND text with {REF}        a command line for the command
//                                       buffer (pages and actions): a
//                                       literal % is doubled for the
//                                       buffer, \n breaks the line, \s \l
//                                       \b \\ are the buffer's own
// Statements of an action only (a form names the action in its "action"
// parameter; DEFAULT runs for every request of the page):
//   STORE_INPUTS  CHECK_INPUTS  PAGE_BACK  PAGE_PUSH  RETURN_IF_ERRORS
//   REMEMBER_PAGE  RUN_COMMANDS  WRITE_CONFIG_GUI  SHOW_COMMAND_OUTPUT
//   COMMAND_ERROR  CLEAR_ERRORS
//   GOTO_PAGE [PAGE]                    none: MAIN
//   RESET_PAGE [PAGE]                   none: the page of the action
//   RUN_COMMANDS_DELAYED TICKS          ticks of 100 ms
//   GUI_SETTING login|local_data on|off|option N|content_type|KIND VALUE
//   WRITE_FILE "name" append|replace|create|N
//   CREATE_CONFIG "name"|temporary|preferred
//   LIST_ADD {LIST}  LIST_REMOVE {LIST}  LIST_NAMES {LIST} "value"
//   LIST_CONTAINS {LIST} "value"        SAVE_FILE_VARIABLE {FILE}
//   WAIT response|TICKS|TYPE PARAMETER TIME
// An action writes no HTML and runs no ELEMENT; a page runs none of the
// statements of an action only.
// A line that starts with '<', or with '|' (which is dropped), is HTML:
// consecutive HTML lines become one element whose {REF} marks are server
// inserts.
#include <cstdint>
#include <cstdio>

#include "mkrez_int.h"

int main(int argc, char **argv)
{
    rezRequestT request;
    if (!MkrezArgumentsRead(argc, argv, &request)) {
        fprintf(stderr, "usage: mkrez OUT.rez --model-name NAME [--model-code CODE] [--type N] [--language N] "
                        "[--builder V.V] [--release XX] [--date DD/MM/YYYY|now] [--format N] [--bad-checksum] "
                        "[--no-main] [--filler-files N] [--filler-size BYTES] [--size-rest N] SOURCE...\n");
        return 2;
    }
    rezSourceT source;
    for (const std::string &path : request.sources) {
        if (!MkrezSourceRead(path, &source))
            return 1;
    }
    std::vector<uint8_t> stored;
    if (!MkrezSourceCompile(&source, &stored))
        return 1;
    bool hasMain = false;
    for (const rezPageT &page : source.pages)
        hasMain = hasMain || page.name == "MAIN";
    if (!hasMain && !request.noMain) {
        MkrezFail("mkrez", "no page named MAIN");
        return 1;
    }
    const std::vector<uint8_t> bytes = MkrezLayout(request, source, stored);
    if (bytes.size() > UINT32_MAX) {
        MkrezFail("mkrez", "the resource file would be larger than its 32-bit offsets reach");
        return 1;
    }
    return MkrezFileWrite(request.output, bytes) ? 0 : 1;
}
