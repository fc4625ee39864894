// Page actions: the action a submitted form names (or the page's DEFAULT
// action) run statement by statement before the next page is generated.
// Both run on the GUI_Agent thread only.
#pragma once

struct guiPageT;
struct httpRequestT;

// Runs the page's current action over the request's form parameters: the
// page to generate next, or nullptr (no page chosen, a page name that no
// page has, a page command started, or the action stopped: the status
// block's pageError and pageErrorKind then say why). The command buffer is
// clear, the list variables rewound and the object lists freed afterwards.
guiPageT *guiProcessAction(httpRequestT *request, guiPageT *page);

// The request entry's action step: the action named by the request's
// "action" parameter (the command errors are emptied first), else the
// page's DEFAULT action, runs. A page without actions, or whose DEFAULT
// action chose no page and started no page command, is returned itself;
// a named action's result is returned unchanged (nullptr included).
guiPageT *guiProcessPageAction(httpRequestT *request, guiPageT *page);

// The page whose action stored form values since the last take (nullptr
// for none), forgotten by the take: the request entry resets its variables
// once the page that follows has been served, so that a value typed into a
// form (a password) is not kept.
guiPageT *guiActionInputsPageTake();
