// The standard message dialog: a modal dialog window that shows the icon of its kind, a message
// word-wrapped to at most half the screen's width and a centred row of buttons, placed in the
// middle of the screen and owned by the application window.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The kind of a message: it chooses the caption and the icon ("Error" and the stop icon for
// mtError). mtCustom has no icon and takes the application's title as caption.
enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons a message dialog can carry, in the order they stand in its row.
enum TMsgDlgBtn : std::uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

// A set of buttons, written {mbOK} or {mbYes, mbNo}.
class TMsgDlgButtons {
public:
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) FBits |= 1u << b;
  }
  bool Contains(TMsgDlgBtn button) const { return (FBits >> button) & 1u; }

private:
  unsigned FBits = 0;
};

// How a modal dialog was closed: the result of the button that closed it (the values are those
// of the system's IDOK, IDCANCEL ... so that a button's control identifier is its result).
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7;

// Shows the message dialog and returns when it is closed, with the result of the button that
// closed it. The default button (Enter) is OK if present, else Yes, else Retry; the cancel
// button (Esc) is Cancel if present, else No, else OK; without a cancel button Esc does
// nothing, and the close box gives mrCancel. While the dialog is up, every other window of the
// thread is disabled; the window that was active is activated again afterwards. `helpContext`
// is the dialog's help context identifier. Throws Exception when the dialog cannot be created.
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
