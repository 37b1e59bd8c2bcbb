// Reading an acknowledgement and, after a refusal, the reason the server gives.
#include "lpd/acknowledgement.h"

#include <algorithm>
#include <string>

#include "lpd/server_text.h"

namespace lpd {
namespace {
// Enough for any reason a server gives; the rest is not shown anyway.
constexpr std::size_t kReasonLimit = 1024;
// Servers send their reason at once and close; one that keeps the connection
// open must not hold the user's message back for the whole step time.
constexpr std::chrono::seconds kReasonWait{5};
}  // namespace

Result AwaitAcknowledgement(Connection& connection, std::chrono::seconds timeout, std::string_view what, Error refusal,
                            std::string_view refused) {
    Deadline deadline(timeout);
    unsigned char byte = 0;
    Result answer = connection.ReceiveByte(deadline, what, byte);
    if (!answer.ok() || byte == 0) return answer;

    std::string text;
    if (byte >= 0x20 && byte < 0x7f) text.push_back(static_cast<char>(byte));  // the text itself, no code
    connection.ReceiveUntilClosed(Deadline(std::min(timeout, kReasonWait)), kReasonLimit, text);
    std::string reason = OneLine(text);
    if (reason.empty()) reason = "answer code " + std::to_string(byte) + ", no reason given";
    return Result::Fail(refusal, std::string(refused) + ": " + reason);
}

}  // namespace lpd
