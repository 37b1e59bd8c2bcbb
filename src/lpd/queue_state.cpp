// SPDX-License-Identifier: Apache-2.0
// The queue state requests.
#include "lpd/queue_state.h"

#include "lpd/connection.h"
#include "lpd/job.h"
#include "lpd/server_text.h"

namespace lpd {
namespace {
constexpr char kShortQueueState = '\x03';
constexpr char kLongQueueState = '\x04';
// Far more than any queue listing; a server that never stops must not fill memory.
constexpr std::size_t kAnswerLimit = 1024 * 1024;

Result QueryQueueState(char command, const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                       std::vector<std::string>& lines) {
    if (!IsSendableQueueName(queue)) return Result::Fail(Error::InvalidQueue, "invalid queue name '" + queue + "'");
    Connection connection;
    Result step = Connection::Open(server, timeouts.connect, connection);
    if (step.ok()) step = connection.Send(command + queue + "\n", timeouts.progress, "the queue state request");
    std::string answer;
    if (step.ok()) step = connection.ReceiveUntilClosed(Deadline(timeouts.acknowledgement), kAnswerLimit, answer);
    if (!step.ok()) return step;
    lines = TextLines(answer);
    return Result::Ok();
}

}  // namespace

Result CheckServerAnswers(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts) {
    Connection connection;
    Result step = Connection::Open(server, timeouts.connect, connection);
    if (step.ok())
        step = connection.Send(kShortQueueState + queue + "\n", timeouts.progress, "the queue state request");
    if (!step.ok()) return step;
    unsigned char first = 0;
    step = connection.ReceiveByte(Deadline(timeouts.acknowledgement), "the queue state request", first);
    // A server that closes, in order or not, has read the request: it is there.
    if (step.error == Error::ConnectionLost) return Result::Ok();
    if (step.error == Error::TimedOut)
        return Result::Fail(Error::TimedOut, "no answer to a queue state request within " +
                                                 std::to_string(timeouts.acknowledgement.count()) + " s");
    return step;
}

Result QueryShortQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                            std::vector<std::string>& lines) {
    return QueryQueueState(kShortQueueState, server, queue, timeouts, lines);
}

Result QueryLongQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                           std::vector<std::string>& lines) {
    return QueryQueueState(kLongQueueState, server, queue, timeouts, lines);
}

}  // namespace lpd
