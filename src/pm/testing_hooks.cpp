// Failure and answer settings for unattended and test runs.
#include "pm/testing_hooks.h"

#include <atomic>

namespace pm {

namespace {
std::atomic<USHORT> unattendedAnswer{0};
std::atomic<ULONG> helpFailure{0};
std::atomic<ULONG> helpDisplayFailure{0};
}  // namespace

void SetUnattendedMessageBoxAnswer(USHORT mbid) { unattendedAnswer = mbid; }
USHORT UnattendedMessageBoxAnswer() { return unattendedAnswer; }
void SetHelpInstanceFailure(ULONG returnCode) { helpFailure = returnCode; }
ULONG HelpInstanceFailure() { return helpFailure; }
void SetHelpDisplayFailure(ULONG errorCode) { helpDisplayFailure = errorCode; }
ULONG TakeHelpDisplayFailure() { return helpDisplayFailure.exchange(0); }

}  // namespace pm
