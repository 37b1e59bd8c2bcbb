// SPDX-License-Identifier: Apache-2.0
// The message-name table and the trace of the messages that windows receive.
#include "pm/message_names.h"

#include "pm/help/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace pm {

namespace {

// Turns message numbers into readable text and, when the environment asks for it, writes a line to
// standard error for a message on its way to a window procedure. MessageName searches a fixed
// table first and falls back to a text built from the number. TraceMessage asks TracingMessages
// before anything else, so a run without the trace never pays for the lookup. The only state is
// that yes or no, read from the environment at the first question and kept until the process ends.
struct NamedMessage {
    ULONG msg;
    const char* name;
};

// Searched from the top, so the entries need no sorting, but of two with the same number only the
// first would ever be reported. A message left out still gets a text, just a numeric one.
constexpr NamedMessage kMessageNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SHOW, "WM_SHOW"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_HELP, "WM_HELP"},
    {WM_PAINT, "WM_PAINT"},
    {WM_TIMER, "WM_TIMER"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_CONTROL, "WM_CONTROL"},
    {WM_QUERYDLGCODE, "WM_QUERYDLGCODE"},
    {WM_INITDLG, "WM_INITDLG"},
    {WM_UPDATEFRAME, "WM_UPDATEFRAME"},
    {WM_TRANSLATEACCEL, "WM_TRANSLATEACCEL"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
    {WM_BUTTON1UP, "WM_BUTTON1UP"},
    {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SETWINDOWTEXT, "WM_SETWINDOWTEXT"},
    {DM_DROPFILE, "DM_DROPFILE"},
    {BM_CLICK, "BM_CLICK"},
    {BM_QUERYCHECKINDEX, "BM_QUERYCHECKINDEX"},
    {BM_QUERYHILITE, "BM_QUERYHILITE"},
    {BM_SETHILITE, "BM_SETHILITE"},
    {BM_QUERYCHECK, "BM_QUERYCHECK"},
    {BM_SETCHECK, "BM_SETCHECK"},
    {BM_SETDEFAULT, "BM_SETDEFAULT"},
    {EM_QUERYCHANGED, "EM_QUERYCHANGED"},
    {EM_QUERYSEL, "EM_QUERYSEL"},
    {EM_SETSEL, "EM_SETSEL"},
    {EM_SETTEXTLIMIT, "EM_SETTEXTLIMIT"},
    {EM_CUT, "EM_CUT"},
    {EM_COPY, "EM_COPY"},
    {EM_CLEAR, "EM_CLEAR"},
    {EM_PASTE, "EM_PASTE"},
    {LM_QUERYITEMCOUNT, "LM_QUERYITEMCOUNT"},
    {LM_INSERTITEM, "LM_INSERTITEM"},
    {LM_SETTOPINDEX, "LM_SETTOPINDEX"},
    {LM_DELETEITEM, "LM_DELETEITEM"},
    {LM_SELECTITEM, "LM_SELECTITEM"},
    {LM_QUERYSELECTION, "LM_QUERYSELECTION"},
    {LM_SETITEMTEXT, "LM_SETITEMTEXT"},
    {LM_QUERYITEMTEXTLENGTH, "LM_QUERYITEMTEXTLENGTH"},
    {LM_QUERYITEMTEXT, "LM_QUERYITEMTEXT"},
    {LM_SEARCHSTRING, "LM_SEARCHSTRING"},
    {LM_QUERYTOPINDEX, "LM_QUERYTOPINDEX"},
    {LM_DELETEALL, "LM_DELETEALL"},
    {MM_INSERTITEM, "MM_INSERTITEM"},
    {MM_DELETEITEM, "MM_DELETEITEM"},
    {MM_QUERYITEM, "MM_QUERYITEM"},
    {MM_SETITEM, "MM_SETITEM"},
    {MM_QUERYITEMCOUNT, "MM_QUERYITEMCOUNT"},
    {MM_QUERYITEMTEXT, "MM_QUERYITEMTEXT"},
    {MM_QUERYITEMATTR, "MM_QUERYITEMATTR"},
    {MM_SETITEMATTR, "MM_SETITEMATTR"},
    {MM_ITEMIDFROMPOSITION, "MM_ITEMIDFROMPOSITION"},
    {MM_QUERYITEMRECT, "MM_QUERYITEMRECT"},
    {MM_STARTMENUMODE, "MM_STARTMENUMODE"},
    {MM_ENDMENUMODE, "MM_ENDMENUMODE"},
    {MM_QUERYSELITEMID, "MM_QUERYSELITEMID"},
    {TBM_SETHILITE, "TBM_SETHILITE"},
    {TBM_QUERYHILITE, "TBM_QUERYHILITE"},
    {HTM_QUERYTOPLINE, "HTM_QUERYTOPLINE"},
    {HTM_QUERYLINECOUNT, "HTM_QUERYLINECOUNT"},
    {HTM_QUERYLINKRECT, "HTM_QUERYLINKRECT"},
    {HTM_QUERYFOCUSLINK, "HTM_QUERYFOCUSLINK"},
    {HM_DISPLAY_HELP, "HM_DISPLAY_HELP"},
    {HM_EXT_HELP, "HM_EXT_HELP"},
    {HM_KEYS_HELP, "HM_KEYS_HELP"},
    {HM_HELP_INDEX, "HM_HELP_INDEX"},
    {HM_ERROR, "HM_ERROR"},
    {HM_QUERY_KEYS_HELP, "HM_QUERY_KEYS_HELP"},
};

// Only the exact text "0" counts as off besides unset and empty; "00" or "no" turns the trace on.
// The null test has to come first, as getenv gives null for an unset variable.
bool TraceAsked() {
    const char* value = std::getenv("VANTREL_TRACE_MESSAGES");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

std::string MessageName(ULONG msg) {
    for (const NamedMessage& named : kMessageNames) {
        if (named.msg == msg) return named.name;
    }
    char text[32];
    if (msg == WM_USER) return "WM_USER";
    // Both ends are exclusive: WM_USER + 2 gives "WM_USER+2", the last offset written this way is
    // 4095, and WM_USER + 0x1000 falls through to hexadecimal.
    if (msg > WM_USER && msg < WM_USER + 0x1000) {
        std::snprintf(text, sizeof text, "WM_USER+%lu", static_cast<unsigned long>(msg - WM_USER));
    } else {
        // Padded to at least four digits, so 0x1A reads "0x001A"; larger numbers simply grow
        // longer.
        std::snprintf(text, sizeof text, "0x%04lX", static_cast<unsigned long>(msg));
    }
    return text;
}

bool TracingMessages() {
    // Read once: the trace is chosen for the whole run.
    static const bool tracing = TraceAsked();
    return tracing;
}

void TraceMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!TracingMessages()) return;
    // The casts match the arguments to the %lX conversions. The string from MessageName is a
    // temporary that lives until the call ends, so its c_str() stays valid here.
    std::fprintf(stderr, "vantrel: window 0x%08lX %s mp1 %p mp2 %p\n", static_cast<unsigned long>(hwnd),
                 MessageName(msg).c_str(), mp1, mp2);
}

}  // namespace pm
