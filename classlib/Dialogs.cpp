#include "Dialogs.h"

#include <windows.h>

#include <algorithm>
#include <exception>

#include "Forms.h"
#include "GdiScopes.h"
#include "Graphics.h"
#include "ModalScope.h"
#include "SysUtils.h"

namespace {

constexpr char kCaption[] = "Error";
constexpr char kButtonCaption[] = "OK";

// The dialog's measurements in dialog units: horizontal ones in quarters of the font's average
// character width, vertical ones in eighths of its height.
constexpr int kHorzMargin = 8, kVertMargin = 8, kHorzSpacing = 10, kVertSpacing = 10;
constexpr int kButtonWidth = 50, kButtonHeight = 14;
constexpr int kIconSize = 32;
constexpr int kStaticId = 0xFFFF;  // the identifier of controls that send no commands

class TMessageDialog {
public:
  TMessageDialog(const std::string& message, int helpContext) : FMessage(message), FHelpContext(helpContext) {}
  TModalResult ShowModal();

private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Build(HWND hwnd);
  void End(HWND hwnd, TModalResult result);
  HWND AddChild(HWND dialog, const char* cls, const char* text, DWORD style, int id, int left, int top, int width,
                int height);

  std::string FMessage;
  int FHelpContext;
  TFont FFont;                    // the font of every control; outlives the dialog window
  TModalScope* FModal = nullptr;  // while the dialog is up; not owned
  std::exception_ptr FError;      // an error raised while building, raised again after the loop
};

HWND TMessageDialog::AddChild(HWND dialog, const char* cls, const char* text, DWORD style, int id, int left, int top,
                              int width, int height) {
  HWND child = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!child) throw Exception(std::string("Cannot create the message dialog's ") + cls + " control");
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
  return child;
}

// Lays the dialog out in the classic way: icon at the top left, the message to its right,
// wrapped at half the screen's width, the buttons in one centred row below both; the window is
// then centred on the screen, each coordinate being half the screen minus half the window.
void TMessageDialog::Build(HWND hwnd) {
  SetWindowTextA(hwnd, kCaption);
  SetWindowContextHelpId(hwnd, static_cast<DWORD>(FHelpContext));

  // Measured with the dialog's font: the average letter, the button's caption and the message.
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters{};
  RECT caption{}, text{};
  {
    const TWindowDC dc(hwnd);
    const TSelection font(dc.Handle(), FFont.Handle());
    GetTextExtentPoint32A(dc.Handle(), kLetters, 52, &letters);
    DrawTextA(dc.Handle(), kButtonCaption, -1, &caption, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
    // The static control below draws the text with the same font and flags, so it wraps it at
    // exactly the places measured here.
    text = RECT{0, 0, Screen.Width() / 2, 0};
    DrawTextA(dc.Handle(), FMessage.c_str(), -1, &text, DT_EXPANDTABS | DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  const int unitX = std::max<int>(1, letters.cx / 52), unitY = std::max<int>(1, letters.cy);
  const int horzMargin = MulDiv(kHorzMargin, unitX, 4), vertMargin = MulDiv(kVertMargin, unitY, 8);
  const int horzSpacing = MulDiv(kHorzSpacing, unitX, 4), vertSpacing = MulDiv(kVertSpacing, unitY, 8);
  const int buttonHeight = MulDiv(kButtonHeight, unitY, 8);
  const int buttonWidth = std::max<int>(MulDiv(kButtonWidth, unitX, 4), caption.right - caption.left + 8);

  const int iconTextWidth = kIconSize + horzSpacing + text.right;
  const int iconTextHeight = std::max<int>(text.bottom, kIconSize);
  const int clientWidth = std::max(iconTextWidth, buttonWidth) + horzMargin * 2;
  const int clientHeight = iconTextHeight + buttonHeight + vertSpacing + vertMargin * 2;

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  SetWindowPos(hwnd, nullptr, Screen.Width() / 2 - width / 2, Screen.Height() / 2 - height / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  HWND icon = AddChild(hwnd, "STATIC", "", SS_ICON, kStaticId, horzMargin, vertMargin, kIconSize, kIconSize);
  SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND))), 0);
  AddChild(hwnd, "STATIC", FMessage.c_str(), SS_LEFT | SS_NOPREFIX, kStaticId, iconTextWidth - text.right + horzMargin,
           vertMargin, text.right, text.bottom);
  HWND button =
      AddChild(hwnd, "BUTTON", kButtonCaption, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, mrOk,
               (clientWidth - buttonWidth) / 2, iconTextHeight + vertMargin + vertSpacing, buttonWidth, buttonHeight);
  SendMessageA(hwnd, DM_SETDEFID, static_cast<WPARAM>(mrOk), 0);
  SetFocus(button);
}

void TMessageDialog::End(HWND hwnd, TModalResult result) {
  // The other windows are enabled before the dialog goes, so that the system can hand the
  // activation back to one of them.
  if (FModal) FModal->Restore();
  EndDialog(hwnd, result);
}

INT_PTR CALLBACK TMessageDialog::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TMessageDialog*>(lParam);
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    // No exception may unwind through the system's dialog code: keep it for the caller.
    try {
      self->Build(hwnd);
    } catch (...) {
      self->FError = std::current_exception();
      self->End(hwnd, mrNone);
    }
    return FALSE;  // the focus is set
  }
  auto* self = reinterpret_cast<TMessageDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (!self) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      // OK and Enter arrive as IDOK; Esc and the close box as IDCANCEL: OK answers them all.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) self->End(hwnd, mrOk);
      return TRUE;
  }
  return FALSE;
}

TModalResult TMessageDialog::ShowModal() {
  HWND owner = Application ? Application->Handle() : nullptr;

  // An empty dialog template (no controls, no menu, the system's dialog class, no title): the
  // controls are made in pixels once the window exists and its font can be measured.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  alignas(4) WORD dialogTemplate[12] = {};
  dialogTemplate[0] = LOWORD(style);
  dialogTemplate[1] = HIWORD(style);

  INT_PTR result;
  {
    TModalScope modal;
    FModal = &modal;
    result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate),
                                     owner, DialogProc, reinterpret_cast<LPARAM>(this));
    FModal = nullptr;
  }
  if (FError) std::rethrow_exception(FError);
  if (result == -1) throw Exception("Cannot show the message dialog");
  return static_cast<TModalResult>(result);
}

}  // namespace

TModalResult MessageDlg(const std::string& message, TMsgDlgType, TMsgDlgButtons, int helpContext) {
  TMessageDialog dialog(message, helpContext);
  return dialog.ShowModal();
}
