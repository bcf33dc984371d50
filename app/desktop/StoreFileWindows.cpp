#include "app/StoreFile.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr const wchar_t* kStoreName = L"store.txt";
// A save's new file, "store.txt.new-PID", until it is renamed over the store.
constexpr const wchar_t* kNewPrefix = L"store.txt.new-";
// Held locked while a save runs. Windows cannot lock a folder, and a lock on
// the store itself would guard nothing once a save has replaced it.
constexpr const wchar_t* kLockName = L"store.lock";

// %APPDATA%\Coilrun, from the known-folder call: the environment variable
// can be missing or stale, and a profile may have been moved. Wide all the
// way, for a home folder named C:\Users\Jürgen.
std::wstring folder() {
    PWSTR roaming = nullptr;
    std::wstring where;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK)
        where = std::wstring(roaming) + L"\\Coilrun";
    CoTaskMemFree(roaming);
    return where;
}

std::string utf8(const std::wstring& text) {
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// "what: Windows' own words for the last error".
std::string systemSays(const char* what) {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string words = text ? utf8(text) : "error " + std::to_string(code);
    LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
        words.pop_back();
    return std::string(what) + ": " + words;
}

StoreRead readPath(const std::wstring& path) {
    StoreRead read;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return read;
        read.state = StoreRead::State::Failed;
        read.why = systemSays("cannot open it");
        return read;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        read.state = StoreRead::State::Failed;
        read.why = "it is a folder, not a file";
        return read;
    }
    read.state = StoreRead::State::Read;
    char chunk[4096];
    for (DWORD n = 0; read.text.size() <= kStoreMaxBytes;) {
        if (!ReadFile(file, chunk, sizeof chunk, &n, nullptr)) {
            read.state = StoreRead::State::Failed;
            read.why = systemSays("cannot read it");
            break;
        }
        if (n == 0) break;
        read.text.append(chunk, n);
    }
    CloseHandle(file);
    return read;
}

// Saves that a kill cut short leave their new file behind. Only called with
// the lock held, when no other save is under way.
void removeLeftovers(const std::wstring& where) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((where + L"\\" + kNewPrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((where + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
}

// Under the lock: the new text into a file of its own, flushed, then moved
// over the store with write-through, so the move itself is on the disk when
// it returns.
std::string replaceStore(const std::wstring& where, const std::string& text) {
    // Unique: saves in one process follow each other, and other processes'
    // have other numbers; a killed save's file was removed under this lock.
    const std::wstring name = where + L"\\" + kNewPrefix + std::to_wstring(GetCurrentProcessId());
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return systemSays("cannot make a new file beside it");
    std::string why;
    DWORD written = 0;
    if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
        why = systemSays("cannot write");
    else if (!FlushFileBuffers(file))
        why = systemSays("cannot flush it to the disk");
    CloseHandle(file);
    if (why.empty() && !MoveFileExW(name.c_str(), (where + L"\\" + kStoreName).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        why = systemSays("cannot put the new file in its place");
    if (!why.empty()) DeleteFileW(name.c_str());
    return why;
}

} // namespace

std::string storeLocation() {
    const std::wstring where = folder();
    return where.empty() ? "%APPDATA%\\Coilrun\\store.txt" : utf8(where + L"\\" + kStoreName);
}

StoreRead readStore() {
    const std::wstring where = folder();
    if (where.empty()) return {};
    return readPath(where + L"\\" + kStoreName);
}

std::string updateStore(const std::function<std::optional<std::string>(const StoreRead&)>& update) {
    const std::wstring where = folder();
    if (where.empty()) return "Windows names no roaming application data folder";
    if (!CreateDirectoryW(where.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return systemSays("cannot make its folder");
    const HANDLE lock =
        CreateFileW((where + L"\\" + kLockName).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return systemSays("cannot open its lock");
    // Windows lets the lock go when the process ends, however it ends.
    OVERLAPPED whole{};
    if (!LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        const std::string why = systemSays("cannot lock it");
        CloseHandle(lock);
        return why;
    }
    removeLeftovers(where);
    std::string why;
    const StoreRead now = readPath(where + L"\\" + kStoreName);
    if (const std::optional<std::string> text = update(now)) why = replaceStore(where, *text);
    UnlockFileEx(lock, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(lock);
    return why;
}
