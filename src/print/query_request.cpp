// SPDX-License-Identifier: Apache-2.0
// Asking a print server for a queue's state through the LPD library, and
// turning what happened into rows of the query's output table.
#include "print/query_request.h"

#include "app/state/app_state.h"
#include "lpd/control_file.h"
#include "lpd/queue_listing.h"
#include "lpd/queue_state.h"
#include "lpd/remove_jobs.h"
#include "lpd/server_address.h"
#include "lpd/server_text.h"
#include "print/lpr_command.h"
#include "print/print_workers.h"
#include "print/query_dialog.h"
#include "print/query_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr CHAR NO_PRINTER_SELECTED[] = "No printer is selected.  Choose one with Options > Printer > Select printer...";
constexpr CHAR NO_SERVER_SELECTED[] = "No server is selected.  Choose one with Options > Server > Select server...";

// What the next query worker is to do. Written on the main thread only while
// no query worker lives, read by the worker that is started next.
struct QueryOrder {
    BOOL refresh;
    CHAR szPrinter[NAME_LENGTH + 1];  // refresh and removal: the queue of the answer shown
    CHAR szServer[NAME_LENGTH + 1];
    CHAR szJob[JOB_NUMBER_LENGTH + 1];  // a removal: the job
};
QueryOrder order;
// A removal asked for while a worker lived: it goes once that one has ended.
QueryOrder pendingRemoval;

void Copy(CHAR (&to)[NAME_LENGTH + 1], PCSZ from) { std::snprintf(to, sizeof to, "%s", from ? from : ""); }

void Fill(QueryOrder& into, BOOL refresh, PCSZ printer, PCSZ server, PCSZ job) {
    into.refresh = refresh;
    Copy(into.szPrinter, printer);
    Copy(into.szServer, server);
    std::snprintf(into.szJob, sizeof into.szJob, "%s", job ? job : "");
}

void Start(BOOL refresh, PCSZ printer, PCSZ server, PCSZ job) {
    if (IsPrintWorkerAlive(PrintWorker::QueryPrinter)) {
        // The user said yes to it: a refresh under way does not lose it.
        if (job && *job) Fill(pendingRemoval, refresh, printer, server, job);
        return;
    }
    Fill(order, refresh, printer, server, job);
    StartPrintWorker(PrintWorker::QueryPrinter);
}

std::string Bounded(PCSZ name) { return std::string(name, strnlen(name, NAME_LENGTH)); }

// The port that lpr would use; empty with the reason in `failure` when the
// setting is not a port number.
std::string PortSetting(std::vector<std::string>& failure) {
    const char* setting = std::getenv("LPD_PORT");
    if (setting == nullptr || *setting == '\0') return lpd::kDefaultPort;
    if (lpd::IsPortNumber(setting)) return setting;
    failure.push_back("The setting LPD_PORT=" + std::string(setting) +
                      " is not a port number from 1 to 65535, so no server can be asked.");
    return "";
}

// What went wrong, as a user can act on it: the first row names the queue, the
// second says why it could not be read.
std::vector<std::string> FailureRows(const lpd::Result& result, const std::string& printer,
                                     const lpd::ServerAddress& server) {
    const std::string& host = server.host;
    std::string why;
    switch (result.error) {
        case lpd::Error::UnknownHost:
            why = "No computer named " + host + " is known on the network.  Check the server's name.";
            break;
        case lpd::Error::LookupFailed:
            why = "The name " + host +
                  " cannot be looked up just now: the name service did not answer.  Try again later.";
            break;
        case lpd::Error::ConnectionRefused:
            why = host + " refused the connection: no print server takes requests on its port " + server.port + ".";
            break;
        case lpd::Error::TimedOut:
            why = host + " did not answer in time: " + result.message + ".";
            break;
        case lpd::Error::ConnectFailed:
            why = host + " cannot be reached (" + result.message + ").";
            break;
        case lpd::Error::ConnectionLost:
            why = "The connection to " + host + " broke off: " + result.message + ".";
            break;
        case lpd::Error::InvalidQueue:
            why = "The name " + printer + " cannot be sent to a print server.";
            break;
        default:
            why = result.message + ".";
            break;
    }
    return {"The queue of printer " + printer + " on server " + host + " could not be read.", why};
}

bool HasText(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.find_first_not_of(" \t") != std::string::npos) return true;
    }
    return false;
}

// An answer with nothing to list is not an empty queue: a server lists at
// least the queue's name or says that it has no entries.
std::string NoTextRow(const std::vector<std::string>& lines, const std::string& printer,
                      const lpd::ServerAddress& server) {
    return "The server " + server.host + (lines.empty() ? " sent nothing" : " sent only blank lines") +
           " about the queue of printer " + printer + ".";
}

// The last row, for an answer that did not come to its end.
std::string EndNote(lpd::AnswerEnd end, const lpd::Timeouts& timeouts) {
    switch (end) {
        case lpd::AnswerEnd::Cut:
            return "(More lines left out: the answer went on past " +
                   std::to_string(lpd::kQueueStateLimit / (1024 * 1024)) + " MiB, and the rest was not read.)";
        case lpd::AnswerEnd::NotEnded:
            return "(The server did not end its answer within " + std::to_string(timeouts.acknowledgement.count()) +
                   " s: this is what came by then.)";
        case lpd::AnswerEnd::BrokenOff:
            return "(The connection broke off before the answer ended: this is what came by then.)";
        case lpd::AnswerEnd::Closed:
            break;
    }
    return "";
}

// The server to ask, with lpr's port; false with what stands in the way in `lines`.
bool ServerToAsk(const std::string& printer, const std::string& serverText, lpd::ServerAddress& server,
                 std::vector<std::string>& lines) {
    if (printer.empty()) lines.push_back(NO_PRINTER_SELECTED);
    if (serverText.empty()) lines.push_back(NO_SERVER_SELECTED);
    std::string port = PortSetting(lines);
    std::string reason;
    if (lines.empty() && !lpd::ParseServerAddress(serverText, port, server, reason)) {
        lines.push_back("The server name " + serverText + " cannot be used: " + reason + ".");
    }
    return lines.empty();
}

// Whether the rows still list job `job`.
bool Lists(const QueryOutputTable& table, const std::string& job) {
    std::vector<std::string> rows;
    for (const CHAR* row : table.Line) {
        if (row[0] != '\0') rows.push_back(row);
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::optional<lpd::ListedJob> listed = lpd::JobNamedBy(rows, row);
        if (listed && listed->number == job) return true;
    }
    return false;
}

// Sends the removal of `job` and asks for the queue again; the status line's
// text says how the removal went. A server that cannot or will not remove the
// job says so in its own words, or not at all: a job still listed after the
// request has not gone.
void RemoveJob(const std::string& printer, const std::string& serverText, const std::string& job, QueryAnswer& answer) {
    std::vector<std::string> lines;
    lpd::ServerAddress server;
    const std::string what = "job " + job + " from " + printer + " on " + serverText;
    std::string outcome;
    if (!ServerToAsk(printer, serverText, server, lines)) {
        outcome = "Could not remove " + what + ": " + lines.front();
    } else {
        std::string said;
        lpd::Result result =
            lpd::RemoveJobs(server, printer, lpd::LocalUserName(), {job}, lpd::TimeoutsFromEnvironment(), said);
        AskForQueueState(printer.c_str(), serverText.c_str(), &answer.rows);
        std::string words = lpd::ShowableText(lpd::OneLine(said));
        if (!result.ok()) {
            outcome = "Could not remove " + what + ": " + FailureRows(result, printer, server)[1];
        } else if (Lists(answer.rows, job)) {
            outcome = "Did not remove " + what + ": " +
                      (words.empty() ? "the server said nothing and still lists it." : "the server answered: " + words);
        } else {
            outcome = "Removed " + what + (words.empty() ? "." : ": the server answered: " + words);
        }
    }
    std::snprintf(answer.szRemoval, sizeof answer.szRemoval, "%s", outcome.c_str());
    if (!lines.empty()) FillQueryOutput(&answer.rows, lines);
}

}  // namespace

void AskForQueueState(PCSZ printerName, PCSZ serverName, QueryOutputTable* rows) {
    std::string printer = Bounded(printerName);
    std::string serverText = Bounded(serverName);
    std::vector<std::string> lines;
    lpd::ServerAddress server;
    if (!ServerToAsk(printer, serverText, server, lines)) {
        FillQueryOutput(rows, lines);
        return;
    }
    const lpd::Timeouts timeouts = lpd::TimeoutsFromEnvironment();
    lpd::AnswerEnd end = lpd::AnswerEnd::Closed;
    lpd::Result result = lpd::QueryLongQueueState(server, printer, timeouts, lines, &end);
    if (!result.ok()) {
        FillQueryOutput(rows, FailureRows(result, printer, server));
    } else if (!HasText(lines)) {
        FillQueryOutput(rows, {NoTextRow(lines, printer, server)});
    } else {
        FillQueryOutput(rows, lines, EndNote(end, timeouts), end != lpd::AnswerEnd::Cut);
    }
}

void StartQuery() { Start(FALSE, nullptr, nullptr, nullptr); }

void StartQueryRefresh(PCSZ printer, PCSZ server) { Start(TRUE, printer, server, nullptr); }

void StartJobRemoval(PCSZ printer, PCSZ server, PCSZ job) { Start(TRUE, printer, server, job); }

void StartPendingJobRemoval() {
    if (pendingRemoval.szJob[0] == '\0' || IsPrintWorkerAlive(PrintWorker::QueryPrinter)) return;
    QueryOrder removal = pendingRemoval;
    pendingRemoval = QueryOrder{};
    Start(removal.refresh, removal.szPrinter, removal.szServer, removal.szJob);
}

void QueryRemotePrinter() {
    // The answer is the worker's until the main window has taken it over: the
    // client's table is written on the main thread only, so a File > New or the
    // window's close meanwhile cannot meet a half-written table.
    auto answer = std::make_unique<QueryAnswer>();
    answer->refresh = order.refresh;
    if (order.refresh) {
        // The queue of the answer shown, which the main window handed over.
        Copy(answer->szPrinter, order.szPrinter);
        Copy(answer->szServer, order.szServer);
    } else {
        // The selections are copied by the main window's own thread, as a
        // print's are: once it has closed and freed its blocks, nobody waits
        // for an answer.
        PrintChoices copied{};
        if (!WinSendMsg(AppState.hwndClient, WM_COPYPRINTCHOICES, MPFROMP(&copied), nullptr)) return;
        Copy(answer->szPrinter, copied.szPrinter);
        Copy(answer->szServer, copied.szServer);
    }
    if (order.szJob[0] != '\0') {
        RemoveJob(Bounded(answer->szPrinter), Bounded(answer->szServer), order.szJob, *answer);
    } else {
        AskForQueueState(answer->szPrinter, answer->szServer, &answer->rows);
    }
    WinSendMsg(AppState.hwndClient, WM_QUERY_ANSWER, MPFROMP(answer.get()), nullptr);
}
