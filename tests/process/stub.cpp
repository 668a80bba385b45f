// stub: stands in for a program that the launcher starts (the installer, the viewer, the
// mTropolis player). It appends one line to "<its own path>.record" (for example
// D:\Zelko97\viwin.exe.record): its command line exactly as it was given, a tab, and its current
// directory. Then it ends, or first stays as many milliseconds as the environment variable
// STUB_STAYS_MS says, as a program that is still starting would: it never reads window messages,
// so a start that waited for it to be ready for input would wait all that time. It shows no
// window.
//
// A stub on a read-only disc cannot write beside itself: its record then goes to the folder that
// the environment variable STUB_RECORDS names, as "<its file name>.record".
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

HANDLE OpenRecord(const std::string& record) {
  // Shared for writing: copies started one after the other may write at the same time, and an
  // append of one line in one write keeps their lines whole.
  return CreateFileA(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char self[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  char directory[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, directory);
  const std::string line = std::string(GetCommandLineA()) + "\t" + directory + "\r\n";
  HANDLE file = OpenRecord(std::string(self) + ".record");
  char elsewhere[MAX_PATH] = "";
  const DWORD folder = GetEnvironmentVariableA("STUB_RECORDS", elsewhere, MAX_PATH);
  if (file == INVALID_HANDLE_VALUE && folder > 0 && folder < MAX_PATH) {
    const std::string path(self);
    file = OpenRecord(std::string(elsewhere) + "\\" + path.substr(path.find_last_of("\\/") + 1) + ".record");
  }
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  char stays[16] = "";
  const DWORD digits = GetEnvironmentVariableA("STUB_STAYS_MS", stays, sizeof stays);
  if (digits > 0 && digits < sizeof stays) Sleep(strtoul(stays, nullptr, 10));
  return ok && written == line.size() ? 0 : 1;
}
