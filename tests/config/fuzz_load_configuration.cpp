// SPDX-License-Identifier: Apache-2.0
// Arbitrary files handed to LoadConfiguration, every box answered Cancel at
// once: whatever a file holds, nothing crashes and nothing is written outside
// the blocks (each block has guard bytes on both sides), and every table slot
// stays a string within its slot.
#include "config/config_file.h"

#include "config/config_blocks.h"
#include "pm/robot/robot.h"
#include "pm/pm_test_support.h"
#include "support/client_window.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

namespace {

struct Started {
    Started() { AppState.hab = pmtest::StartHeadless(&AppState.hmq); }
};

struct Setup {
    Setup() {
        if (!window.ready) std::abort();
        pm::robot::AnswerMessageBoxesWith(MBID_CANCEL);
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        directory = pattern;
        // A load that succeeds is remembered in the desktop settings: those
        // of the folder, never the user's own.
        setenv("VANTREL_SYSTEM_PROFILE", (directory + "/system.ini").c_str(), 1);
        setenv("XDG_STATE_HOME", (directory + "/state").c_str(), 1);
        // The fuzzer ends the process with exit; the folder goes then.
        static std::string folder = directory;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        SetSpec();
    }
    void SetSpec() {
        std::snprintf(FetchConfigOpenSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", directory.c_str());
        std::strcpy(FetchConfigOpenSpec()->szFileName, "fuzz.ini");
    }
    Started started;
    programtest::ClientWindow window{{.withMenu = false, .guardBytes = 64}};
    programtest::OwnerWindow owner{{IDL_OPEN_FILE_LIST}};
    std::string directory;
};

bool TableIsSound(const NameTable& table) {
    for (const auto& entry : table.Entry) {
        if (strnlen(entry, sizeof entry) == sizeof entry) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and never destroyed: the fuzzer ends the process with exit,
    // and the window system must not see its windows destroyed after itself.
    alignas(Setup) static unsigned char storage[sizeof(Setup)];
    static Setup& setup = *new (storage) Setup;
    std::string path = setup.directory + "/fuzz.ini";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();

    LoadConfiguration(setup.owner.hwnd);
    QMSG qmsg;
    while (WinPeekMsg(AppState.hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(AppState.hab, &qmsg);

    const ServerBlock* servers = FetchServerBlock();
    bool flagsSound = true;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        SHORT flag = servers->ServerUnixFlags[slot];  // by index: the packed words are not aligned
        flagsSound = flagsSound && (flag == 0 || flag == 1);
    }
    if (!setup.window.GuardsIntact() || !TableIsSound(FetchPrinterBlock()->PrinterTable) ||
        !TableIsSound(servers->ServerTable) || !flagsSound) {
        std::abort();
    }
    // A load that succeeded made this file the current one; the next input
    // is read from the same place either way.
    setup.SetSpec();
    return 0;
}
