#pragma once
// A process that the checks start. Whatever still runs when a check gives up
// on it, or when the object goes, is ended through its own handle.

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

    ChildProcess() = default;
    ~ChildProcess() {
        Stop();
        if (info_.hProcess != nullptr) ::CloseHandle(info_.hProcess);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with the whole `command_line` (its first element is
    // the program path as the child sees it), in `working_folder`, with the
    // variables of `environment` added and its error stream written to
    // `error_file` when one is named.
    bool Start(const std::wstring& program, const std::wstring& command_line, const std::wstring& working_folder,
               const Environment& environment, const std::wstring& error_file = {}) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE error = INVALID_HANDLE_VALUE;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!error_file.empty()) {
            error = ::CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            if (error == INVALID_HANDLE_VALUE) return false;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = nullptr;
            startup.hStdOutput = error;
            startup.hStdError = error;
        }
        for (const auto& [name, value] : environment) ::SetEnvironmentVariableW(name.c_str(), value.c_str());
        std::wstring mutable_command_line = command_line;
        const BOOL started = ::CreateProcessW(program.c_str(), mutable_command_line.data(), nullptr, nullptr,
                                              error != INVALID_HANDLE_VALUE, 0, nullptr, working_folder.c_str(),
                                              &startup, &info_);
        for (const auto& [name, value] : environment) ::SetEnvironmentVariableW(name.c_str(), nullptr);
        if (error != INVALID_HANDLE_VALUE) ::CloseHandle(error);
        if (!started) {
            info_ = {};
            return false;
        }
        ::CloseHandle(info_.hThread);
        info_.hThread = nullptr;
        return true;
    }

    DWORD Id() const { return info_.dwProcessId; }

    bool Running() const { return info_.hProcess != nullptr && ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

    // Waits at most `timeout_ms` for `done`, looking again whenever the
    // process ends or every 20 ms. Gives whether `done` came true.
    template <typename Condition>
    bool WaitFor(Condition done, DWORD timeout_ms) const {
        const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
        for (;;) {
            if (done()) return true;
            if (::GetTickCount64() >= deadline) return false;
            ::WaitForSingleObject(info_.hProcess, 20);
        }
    }

    // The exit code once the process has ended, waiting at most `timeout_ms`.
    std::optional<DWORD> ExitCode(DWORD timeout_ms) const {
        if (info_.hProcess == nullptr || ::WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

    void Stop() {
        if (!Running()) return;
        ::TerminateProcess(info_.hProcess, 255);
        ::WaitForSingleObject(info_.hProcess, 10000);
    }

private:
    PROCESS_INFORMATION info_{};
};
