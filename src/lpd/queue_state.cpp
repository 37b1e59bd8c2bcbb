// SPDX-License-Identifier: Apache-2.0
// The queue state requests.
#include "lpd/queue_state.h"

#include "lpd/connection.h"
#include "lpd/job.h"
#include "lpd/server_text.h"

namespace lpd {
namespace {
// Asks a server for a queue's state over a fresh connection and turns the reply into lines of
// text. The short and long queries differ only in the command byte and share QueryQueueState,
// which reads until the server closes, the deadline passes or the size limit is exceeded.
// CheckServerAnswers sends the short request as well but waits for a single byte, as it only needs
// a sign of life.
constexpr char kShortQueueState = '\x03';
constexpr char kLongQueueState = '\x04';
// Writes `lines` and `end` only on the way to Ok, so after a failure the caller's values are as
// they were.
Result QueryQueueState(char command, const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                       std::vector<std::string>& lines, AnswerEnd* end) {
    if (!IsSendableQueueName(queue)) return Result::Fail(Error::InvalidQueue, "invalid queue name '" + queue + "'");
    Connection connection;
    Result step = Connection::Open(server, timeouts.connect, connection);
    if (step.ok()) step = connection.Send(command + queue + "\n", timeouts.progress, "the queue state request");
    if (!step.ok()) return step;
    // One byte past the limit tells an answer that goes on from one that ends there.
    std::string answer;
    step = connection.ReceiveUntilClosed(Deadline(timeouts.acknowledgement), kQueueStateLimit + 1, answer);
    AnswerEnd how = AnswerEnd::Closed;
    // An answer of exactly 1048576 bytes stays Closed; with one byte more it is trimmed back to
    // the limit and marked Cut.
    if (step.ok() && answer.size() > kQueueStateLimit) {
        how = AnswerEnd::Cut;
        answer.resize(kQueueStateLimit);
        // A line cut part way is no line of the answer, unless it is all there is.
        if (std::size_t lastEnd = answer.find_last_of('\n'); lastEnd != std::string::npos) answer.erase(lastEnd + 1);
    } else if (!answer.empty() && step.error == Error::TimedOut) {
        how = AnswerEnd::NotEnded;
    } else if (!answer.empty() && step.error == Error::ConnectionLost) {
        how = AnswerEnd::BrokenOff;
    } else if (!step.ok()) {
        // Reached with nothing received, or with an error other than the two above, in which case
        // a partial answer is dropped.
        return step;
    }
    lines = TextLines(answer);
    if (end) *end = how;
    return Result::Ok();
}

}  // namespace

Result CheckServerAnswers(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts) {
    Connection connection;
    Result step = Connection::Open(server, timeouts.connect, connection);
    if (step.ok())
        step = connection.Send(kShortQueueState + queue + "\n", timeouts.progress, "the queue state request");
    // A connection lost while opening or sending fails here; only a loss after the request went
    // out counts as an answer below.
    if (!step.ok()) return step;
    unsigned char first = 0;
    step = connection.ReceiveByte(Deadline(timeouts.acknowledgement), "the queue state request", first);
    // A server that closes, in order or not, has read the request: it is there.
    if (step.error == Error::ConnectionLost) return Result::Ok();
    if (step.error == Error::TimedOut)
        return Result::Fail(Error::TimedOut, "no answer to a queue state request within " +
                                                 std::to_string(timeouts.acknowledgement.count()) + " s");
    // Ok here means one byte came; its value is not looked at.
    return step;
}

Result QueryShortQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                            std::vector<std::string>& lines, AnswerEnd* end) {
    return QueryQueueState(kShortQueueState, server, queue, timeouts, lines, end);
}

Result QueryLongQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                           std::vector<std::string>& lines, AnswerEnd* end) {
    return QueryQueueState(kLongQueueState, server, queue, timeouts, lines, end);
}

}  // namespace lpd
