#include "MediaTestSupport.h"

#include <mmsystem.h>

#include "TestSupport.h"

#include <atomic>
#include <sstream>
#include <utility>

namespace {

const char* MessageName(unsigned message) {
  switch (message) {
    case MCI_OPEN: return "OPEN";
    case MCI_CLOSE: return "CLOSE";
    case MCI_PLAY: return "PLAY";
    case MCI_STOP: return "STOP";
    case MCI_SEEK: return "SEEK";
    case MCI_STATUS: return "STATUS";
    case MCI_SET: return "SET";
    case MCI_PAUSE: return "PAUSE";
    default: return "?";
  }
}

// The flag names, common ones first; the bits above MCI_TO mean different things per message.
std::string FlagNames(unsigned message, DWORD_PTR flags) {
  std::vector<std::pair<DWORD_PTR, const char*>> names = {
      {MCI_NOTIFY, "NOTIFY"}, {MCI_WAIT, "WAIT"}, {MCI_FROM, "FROM"}, {MCI_TO, "TO"}};
  switch (message) {
    case MCI_OPEN:
      names.insert(names.end(), {{MCI_OPEN_TYPE, "OPEN_TYPE"},
                                 {MCI_OPEN_ELEMENT, "OPEN_ELEMENT"},
                                 {MCI_OPEN_SHAREABLE, "OPEN_SHAREABLE"},
                                 {MCI_OPEN_ALIAS, "OPEN_ALIAS"},
                                 {MCI_OPEN_TYPE_ID, "OPEN_TYPE_ID"},
                                 {MCI_OPEN_ELEMENT_ID, "OPEN_ELEMENT_ID"}});
      break;
    case MCI_STATUS:
      names.insert(names.end(), {{MCI_STATUS_ITEM, "STATUS_ITEM"}, {MCI_STATUS_START, "STATUS_START"}});
      break;
    case MCI_SEEK:
      names.insert(names.end(), {{MCI_SEEK_TO_START, "SEEK_TO_START"}, {MCI_SEEK_TO_END, "SEEK_TO_END"}});
      break;
    case MCI_SET:
      names.insert(names.end(), {{MCI_SET_TIME_FORMAT, "SET_TIME_FORMAT"}, {MCI_SET_AUDIO, "SET_AUDIO"}});
      break;
    default: break;
  }
  std::string text;
  for (auto [bit, name] : names)
    if (flags & bit) {
      if (!text.empty()) text += '|';
      text += name;
      flags &= ~bit;
    }
  if (flags) {
    std::ostringstream rest;
    rest << std::hex << "0x" << flags;
    if (!text.empty()) text += '|';
    text += rest.str();
  }
  return text.empty() ? "0" : text;
}

const char* StatusItemName(DWORD_PTR item) {
  switch (item) {
    case MCI_STATUS_POSITION: return "POSITION";
    case MCI_STATUS_LENGTH: return "LENGTH";
    case MCI_STATUS_MODE: return "MODE";
    case MCI_STATUS_READY: return "READY";
    default: return "?";
  }
}

}  // namespace

TScriptedMci::TScriptedMci() : FInPlace(TMediaPlayer::DefaultCommand(), Command()) {}

TMCICommand TScriptedMci::Command() {
  return [this](TMCIDeviceID device, unsigned message, TMCIParam flags, TMCIParam params) {
    return Answer(device, message, flags, params);
  };
}

std::vector<std::string> TScriptedMci::Take() { return std::exchange(Log, {}); }

TMCIError TScriptedMci::Answer(TMCIDeviceID device, unsigned message, TMCIParam flags, TMCIParam params) {
  std::string type;
  std::ostringstream line;
  if (message == MCI_OPEN) {
    const auto* open = reinterpret_cast<const MCI_OPEN_PARMSA*>(params);
    line << device << " OPEN " << FlagNames(message, flags);
    if ((flags & MCI_OPEN_TYPE) && open->lpstrDeviceType) {
      type = open->lpstrDeviceType;
      line << " type=" << type;
    }
    if ((flags & MCI_OPEN_ELEMENT) && open->lpstrElementName) line << " element=" << open->lpstrElementName;
  } else {
    auto it = FOpen.find(device);
    if (it == FOpen.end()) {
      line << "closed#" << device << ' ' << MessageName(message) << ' ' << FlagNames(message, flags) << " -> "
           << MCIERR_INVALID_DEVICE_ID;
      Log.push_back(line.str());
      return MCIERR_INVALID_DEVICE_ID;
    }
    type = it->second;
    line << type << ' ' << MessageName(message) << ' ' << FlagNames(message, flags);
    if (message == MCI_STATUS)
      line << " item=" << StatusItemName(reinterpret_cast<const MCI_STATUS_PARMS*>(params)->dwItem);
    if (message == MCI_SET && (flags & MCI_SET_TIME_FORMAT))
      line << " format="
           << (reinterpret_cast<const MCI_SET_PARMS*>(params)->dwTimeFormat == MCI_FORMAT_TMSF ? "TMSF" : "other");
  }
  // Every parameter block begins with the callback window.
  const DWORD_PTR callbackValue = params ? *reinterpret_cast<const DWORD_PTR*>(params) : 0;
  if ((flags & MCI_NOTIFY) || callbackValue) {
    HWND callback = reinterpret_cast<HWND>(callbackValue);
    line << " callback="
         << (!callback                                          ? "none"
             : IsWindow(callback) && !IsWindowVisible(callback) ? "hidden window"
                                                                : "bad");
    if (message == MCI_PLAY) LastCallback = callback;
  }

  TScriptedDevice& script = Devices[type];
  const auto failure = script.Fail.find(message);
  const TMCIError answer = failure == script.Fail.end() ? 0 : failure->second;
  if (answer) line << " -> " << answer;
  Log.push_back(line.str());
  if (script.Before) script.Before(message);

  switch (message) {
    case MCI_OPEN:
      if (!answer) {
        const TMCIDeviceID id = FNextId++;
        FOpen[id] = type;
        OpenedId[type] = id;
        reinterpret_cast<MCI_OPEN_PARMSA*>(params)->wDeviceID = id;
      }
      break;
    case MCI_CLOSE: FOpen.erase(device); break;
    case MCI_STATUS: {
      auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(params);
      status->dwReturn = status->dwItem == MCI_STATUS_POSITION ? script.Position
                         : status->dwItem == MCI_STATUS_LENGTH ? script.Length
                                                               : 0;
      break;
    }
    default: break;
  }
  return answer;
}

TSoundFolder::TSoundFolder(bool withClick) {
  static std::atomic<int> serial{0};
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  FPath = std::filesystem::path(temp) /
          ("media-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial));
  std::filesystem::remove_all(FPath);  // left by an earlier run whose process had the same id
  std::filesystem::create_directories(FPath);
  if (withClick) {
    char module[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    const auto click = std::filesystem::path(module).parent_path().parent_path() / "Click.dat";
    if (!std::filesystem::exists(click))
      throw std::runtime_error("no Click.dat beside launcher.exe: " + click.string());
    std::filesystem::copy_file(click, FPath / "Click.dat");
  }
  FPrevious = std::filesystem::current_path();
  std::filesystem::current_path(FPath);
}

TSoundFolder::~TSoundFolder() {
  std::error_code ignored;
  std::filesystem::current_path(FPrevious, ignored);
  std::filesystem::remove_all(FPath, ignored);
}
