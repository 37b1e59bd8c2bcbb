// SPDX-License-Identifier: Apache-2.0
// The remove-jobs request: 05 queue SP agent SP job... LF, answered with free
// text up to the server's close.
#include "lpd/remove_jobs.h"

#include <algorithm>
#include <cctype>

#include "lpd/connection.h"
#include "lpd/job.h"

namespace lpd {
namespace {

constexpr char kRemoveJobs = '\x05';

bool IsJobNumber(const std::string& job) {
    return !job.empty() && job.size() <= 6 &&
           std::all_of(job.begin(), job.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

Result RemoveJobs(const ServerAddress& server, const std::string& queue, const std::string& agent,
                  const std::vector<std::string>& jobs, const Timeouts& timeouts, std::string& answer) {
    answer.clear();
    if (!IsSendableQueueName(queue)) return Result::Fail(Error::InvalidQueue, "invalid queue name '" + queue + "'");
    // The agent and the jobs are words of the request: a blank or a line feed
    // in one would name other jobs or end the request early.
    if (!IsSendableQueueName(agent))
        return Result::Fail(Error::InvalidQueue, "the user name '" + agent + "' cannot go into a request");
    if (jobs.empty() || !std::all_of(jobs.begin(), jobs.end(), IsJobNumber))
        return Result::Fail(Error::InvalidQueue, "no job numbers to remove");
    std::string request = kRemoveJobs + queue + " " + agent;
    for (const std::string& job : jobs) request += " " + job;
    request += "\n";

    Connection connection;
    Result step = Connection::Open(server, timeouts.connect, connection);
    if (step.ok()) step = connection.Send(request, timeouts.progress, "the remove request");
    if (!step.ok()) return step;
    step = connection.ReceiveUntilClosed(Deadline(timeouts.acknowledgement), kRemovalAnswerLimit, answer);
    // What the server said before it went quiet or broke off is its answer.
    if (!step.ok() && !answer.empty()) return Result::Ok();
    return step;
}

}  // namespace lpd
