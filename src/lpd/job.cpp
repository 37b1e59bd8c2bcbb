// SPDX-License-Identifier: Apache-2.0
// The receive-job exchange: request, control file, data file, each answered
// by the server before the next goes out.
#include "lpd/job.h"

#include <cstdio>
#include <filesystem>

#include "lpd/acknowledgement.h"
#include "lpd/connection.h"
#include "lpd/control_file.h"
#include "lpd/data_file.h"
#include "lpd/job_number.h"
#include "lpd/queue_state.h"

namespace lpd {
namespace {

constexpr char kReceiveJob = '\x02';
constexpr char kControlFileCommand = '\x02';
constexpr char kDataFileCommand = '\x03';

// "NNNhost", the part that the control and data file names share.
std::string FileNameSuffix(int number, const std::string& host) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return digits + host;
}

// Sends one part of the exchange and waits for the server to take it.
Result Step(Connection& connection, const Timeouts& timeouts, const ServerCheck& check, std::string_view bytes,
            std::string_view what, Error refusal, std::string_view refused) {
    Result sent = connection.Send(bytes, timeouts.progress, what);
    if (sent.ok()) sent = connection.AwaitTaken(timeouts.progress, what);
    if (!sent.ok()) return sent;
    return AwaitAcknowledgement(connection, timeouts, check, what, refusal, refused);
}

}  // namespace

bool IsSendableQueueName(std::string_view queue) {
    if (queue.empty()) return false;
    for (char c : queue) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

Result SendPrintJob(const ServerAddress& server, const PrintJob& job, const Timeouts& timeouts, JobReceipt& receipt) {
    if (!IsSendableQueueName(job.queue))
        return Result::Fail(Error::InvalidQueue, "invalid queue name '" + job.queue + "'");

    DataFile data;
    Result opened = job.standard_input ? DataFile::OpenStandardInput(job.unix_format, data, timeouts.progress)
                                       : DataFile::Open(job.file_path, job.unix_format, data, timeouts.progress);
    if (!opened.ok()) return opened;
    receipt.bytes = data.size();
    receipt.unix_format = data.unix_format();
    receipt.not_text = data.not_text();
    const std::string shown = job.standard_input ? kStandardInputName : job.file_path;
    // A zero count asks some servers (LPRng) to read the data up to the end of
    // the connection, and they refuse what then arrives; nothing prints anyway.
    if (data.size() == 0) return Result::Fail(Error::FileEmpty, shown + " is empty; nothing was sent");

    // Waiting on the counter's lock is part of starting the job, as connecting is.
    JobNumber taken = NextJobNumber(timeouts.connect);
    receipt.number = taken.number;
    receipt.notes = std::move(taken.passed_over);
    const std::string host = LocalHostName();
    const std::string suffix = FileNameSuffix(receipt.number, host);
    const std::string name =
        job.standard_input ? kStandardInputName : std::filesystem::path(job.file_path).filename().string();
    ControlFile control;
    control.host = host;
    control.user = LocalUserName();
    control.job_name = job.job_name.empty() ? name : job.job_name;
    control.source_name = name;
    control.data_file_name = "dfA" + suffix;
    control.formatted = data.unix_format();
    control.copies = job.copies;
    const std::string control_text = ControlFileText(control);

    Connection connection;
    Result connected = Connection::Open(server, timeouts.connect, connection);
    if (!connected.ok()) return connected;

    // While a step's answer is held back, the server shows that it is there by
    // answering a queue state request on a connection of its own.
    const ServerCheck server_there = [&] { return CheckServerAnswers(server, job.queue, timeouts); };
    const std::string refused_job = "the server refused the job";
    Result step = Step(connection, timeouts, server_there, kReceiveJob + job.queue + "\n", "the receive-job request",
                       Error::QueueRejected, "queue '" + job.queue + "' rejected by the server");
    if ((step.error == Error::QueueRejected || step.error == Error::ConnectionLost) && !connection.FromPrivilegedPort())
        step.message +=
            " (lpr could only use an ordinary source port, which servers that insist on one below "
            "1024 refuse)";
    if (step.ok())
        step = Step(connection, timeouts, server_there,
                    kControlFileCommand + std::to_string(control_text.size()) + " cfA" + suffix + "\n",
                    "the control file command", Error::JobRefused, refused_job);
    if (step.ok())
        step = Step(connection, timeouts, server_there, control_text + '\0', "the control file", Error::JobRefused,
                    refused_job);
    if (step.ok())
        step = Step(connection, timeouts, server_there,
                    kDataFileCommand + std::to_string(data.size()) + " " + control.data_file_name + "\n",
                    "the data file command", Error::JobRefused, refused_job);
    if (!step.ok()) return step;

    if (data.unix_format()) {
        Result streamed = data.Stream(
            // The zero byte after the data sends what the system still holds.
            [&](std::string_view chunk) { return connection.SendPart(chunk, timeouts.progress, "the data file"); });
        if (!streamed.ok()) return streamed;
    } else {
        std::uint64_t sent = 0;
        Result streamed = connection.SendFile(data.fd(), data.size(), timeouts.progress, "the data file", sent);
        if (!streamed.ok()) return streamed;
        if (sent != data.size() || !data.SizeUnchanged()) return data.Changed();
    }
    // The zero byte ends the data file; its acknowledgement is the server's word
    // that it has the whole job, but only once the server's side has taken
    // every byte: a server may send its answers before it reads what they answer.
    Result ended = connection.Send(std::string_view("\0", 1), timeouts.progress, "the data file");
    if (ended.ok()) ended = connection.AwaitAllTaken(timeouts.progress, "the data file");
    if (!ended.ok()) return ended;
    return AwaitAcknowledgement(connection, timeouts, server_there, "the data file", Error::JobRefused, refused_job);
}

}  // namespace lpd
