// SPDX-License-Identifier: Apache-2.0
// Asking a print server for a queue's state through the LPD library, and
// turning what happened into rows of the query's output table.
#include "print/query_request.h"

#include "app/state/app_state.h"
#include "lpd/queue_state.h"
#include "lpd/server_address.h"
#include "print/lpr_command.h"
#include "print/query_dialog.h"
#include "print/query_output.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr CHAR NO_PRINTER_SELECTED[] = "No printer is selected.  Choose one with Options > Printer > Select printer...";
constexpr CHAR NO_SERVER_SELECTED[] = "No server is selected.  Choose one with Options > Server > Select server...";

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

}  // namespace

void AskForQueueState(PCSZ printerName, PCSZ serverName, QueryOutputTable* rows) {
    std::string printer = Bounded(printerName);
    std::string serverText = Bounded(serverName);
    std::vector<std::string> lines;
    if (printer.empty()) lines.push_back(NO_PRINTER_SELECTED);
    if (serverText.empty()) lines.push_back(NO_SERVER_SELECTED);
    std::string port = PortSetting(lines);
    lpd::ServerAddress server;
    std::string reason;
    if (lines.empty() && !lpd::ParseServerAddress(serverText, port, server, reason)) {
        lines.push_back("The server name " + serverText + " cannot be used: " + reason + ".");
    }
    if (lines.empty()) {
        lpd::Result result = lpd::QueryLongQueueState(server, printer, lpd::TimeoutsFromEnvironment(), lines);
        if (!result.ok()) lines = FailureRows(result, printer, server);
    }
    FillQueryOutput(rows, lines);
}

void QueryRemotePrinter() {
    // The selections are copied by the main window's own thread, as a print's
    // are: once it has closed and freed its blocks, nobody waits for an answer.
    PrintChoices copied{};
    if (!WinSendMsg(AppState.hwndClient, WM_COPYPRINTCHOICES, MPFROMP(&copied), nullptr)) return;
    // The rows are the worker's until the main window has taken them over: the
    // client's table is written on the main thread only, so a File > New or the
    // window's close meanwhile cannot meet a half-written table.
    auto rows = std::make_unique<QueryOutputTable>();
    AskForQueueState(copied.szPrinter, copied.szServer, rows.get());
    WinSendMsg(AppState.hwndClient, WM_QUERY_ANSWER, MPFROMP(rows.get()), nullptr);
}
