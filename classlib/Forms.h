// Forms and the application: TForm (a top-level window read from a stored layout, with its
// creation, paint and close events and the close sequence) and TApplication (the zero-size
// application window that is the task-bar entry, the message loop, the error box).
#pragma once

#include <exception>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Controls.h"
#include "LayoutReader.h"

enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
inline constexpr const char* kFormBorderStyleNames[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                                        "bsDialog", "bsToolWindow", "bsSizeToolWin"};
constexpr std::span<const char* const> ValueNames(const TFormBorderStyle*) {
  return EnumNames<bsSizeToolWin>(kFormBorderStyleNames);
}

// Where the designer placed a form: stored, and ignored, as the launcher centres its window.
enum TPosition : std::uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
inline constexpr const char* kPositionNames[] = {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                                 "poScreenCenter"};
constexpr std::span<const char* const> ValueNames(const TPosition*) { return EnumNames<poScreenCenter>(kPositionNames); }

// Where a form's stored layout comes from: its text, and how to read the picture files it names.
struct TLayoutSource {
  std::string Text;
  std::function<std::span<const std::uint8_t>(const std::string& name)> ReadFile;
  // The palette form stored for a picture file, empty when it has none (may be unset).
  std::function<std::span<const std::uint8_t>(const std::string& name)> ReadPaletteForm;
};

// The layout stored in the program's resources under the given name (RCDATA), with its picture
// files stored beside it under their file names, as BMP files or packed (PackedBmp.h). ReadFile
// gives a file's bytes where the loader mapped them, as they are stored: a packed picture is
// inflated by the bitmap that loads it, straight into its pixels. ReadPaletteForm gives the
// palette form of the file's name (a resource of type 256), where the loader mapped it (empty
// when there is none).
// Throws EReadError when a file is missing.
TLayoutSource ResourceLayout(const std::string& name);

class TForm : public TCustomControl {
public:
  CLASS_INFO(TForm);
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Reads the stored layout (by default the resource named after the class), raises OnCreate,
  // then creates the window hidden, where OnCreate left its bounds; an error escaping OnCreate
  // goes to the error box, and the window is made all the same.
  void Load();
  void Load(const TLayoutSource& source);

  // The stored layout also gives Caption, and ClientWidth and ClientHeight, which Load applies
  // last.
#define TForm_PROPERTIES(P, C)                                  \
  P(C, Enum, TFormBorderStyle, BorderStyle, bsSizeable, Stored) \
  P(C, Color, TColor, Color, clBtnFace, Invalidate)             \
  P(C, Notify, TNotifyEvent, OnCreate, {}, Stored)              \
  P(C, Notify, TNotifyEvent, OnPaint, {}, Stored)               \
  P(C, Close, TCloseEvent, OnClose, {}, Stored)
  TForm_PROPERTIES(PROPERTY_ACCESSORS, TForm)

  const std::string& Caption() const { return Text(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

  void Show();
  void Hide();
  // The close sequence: the close action starts as caHide, OnClose may change it to caNone;
  // otherwise closing the main form terminates the application, any other form is hidden.
  void Close();

  void WndProc(TMessage& message) override;

protected:
  void CreateParams(TWindowParams& params) override;
  void Paint() override;
  // The form realises the palette of its pictures: the first that one of its controls has
  // (the pictures of a palette-based screen all share one, Palette.h).
  HPALETTE GetPalette() override { return ChildPalette(); }
  // A form's window is shown and hidden by Show and Hide (Close), not by Visible alone.
  void VisibleChanged() override { TControl::VisibleChanged(); }

  // The registrations behind PUBLISHED_COMPONENT and PUBLISHED_HANDLER (below): a component
  // member that the layout fills, by name and class (nullptr until then), and a handler that
  // the layout binds by name.
  struct TPublishedHandler {};
  template <class T>
  T* DeclareComponent(const char* name, T*& member) {
    FLayout.Classes[T::StaticClassInfo().Name] = &T::StaticClassInfo();
    FMembers.push_back({name, &T::StaticClassInfo(), [&member](TComponent* c) { member = static_cast<T*>(c); }});
    return nullptr;
  }
  TPublishedHandler DeclareHandler(const char* name, TNotifyEvent handler) {
    FLayout.NotifyHandlers[name] = std::move(handler);
    return {};
  }
  TPublishedHandler DeclareHandler(const char* name, TCloseEvent handler) {
    FLayout.CloseHandlers[name] = std::move(handler);
    return {};
  }

private:
  struct TMember {
    std::string Name;
    const TClassInfo* Class;
    std::function<void(TComponent*)> Bind;
  };
  void ReadChildren(TWinControl& parent, const TLayoutObject& object, const std::string& path);
  TForm_PROPERTIES(PROPERTY_FIELD, TForm)
  TLayoutContext FLayout;
  std::vector<TMember> FMembers;
  int FClientWidth = -1, FClientHeight = -1;
};

// One-line declarations of a form's published members, in the derived form's class, each bound
// by its name when the stored layout is read:
//   PUBLISHED_COMPONENT(THighlightButton, ExitButton);  // a component that the layout creates
//   PUBLISHED_HANDLER(ExitButtonClick);                  // a handler the layout names (TNotifyEvent)
//   PUBLISHED_CLOSE_HANDLER(FormClose);                  // a handler of OnClose (TCloseEvent)
#define PUBLISHED_COMPONENT(type, name) type* name = DeclareComponent(#name, name)
#define PUBLISHED_HANDLER(name) \
  void name(TObject* Sender);   \
  TPublishedHandler F##name##Binding = DeclareHandler(#name, TNotifyEvent([this](TObject* s) { name(s); }))
#define PUBLISHED_CLOSE_HANDLER(name)               \
  void name(TObject* Sender, TCloseAction& Action); \
  TPublishedHandler F##name##Binding =              \
      DeclareHandler(#name, TCloseEvent([this](TObject* s, TCloseAction& a) { name(s, a); }))

// The application: owns the forms and the task-bar window, runs the message loop, and shows
// the error box for every error that escapes a message handler (it installs itself as the
// window core's error hook while it exists).
class TApplication : public TComponent, private TWindow {
public:
  TApplication();
  ~TApplication() override;
  // The shutdown: the main form is hidden, the forms are destroyed, then the application window.
  // Runs once; the destructor runs it too.
  void Shutdown();

  // Nothing to prepare here; kept because the program's design starts with it (Launcher.cpp).
  void Initialize() {}
  HWND Handle() const { return FHandle; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title);
  TForm* MainForm() const { return FMainForm; }

  // Creates a form owned by the application and reads its layout. The first form created
  // becomes the main form. When the layout cannot be read the half-made form is discarded and
  // the error goes on to the caller.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    try {
      form->Load();
    } catch (...) {
      reference = nullptr;
      delete form;
      throw;
    }
    if (!FMainForm) FMainForm = form;
  }

  // Shows the main form, then runs the message loop until the quit message.
  void Run();
  // Asks the loop to end: posts the quit message.
  void Terminate();
  // After a call that held the thread for a while (a program start), merges the pointer moves
  // that wait at the front of the loop's input, so that a stale move cannot light a control that
  // the pointer has left (Forms.cpp says how).
  void MergeQueuedMoves();
  // The error box: cancels any pointer capture, then shows the error's message in a modal box
  // owned by the application window, captioned with the title, with OK and the stop icon. While
  // it is open the program's other windows are disabled; they are enabled again after it.
  void HandleException(const std::exception& error);

private:
  void WndProc(TMessage& message) override;
  std::string FTitle;
  TForm* FMainForm = nullptr;  // owned as a component
};

// The application object, while one exists.
extern TApplication* Application;

// The last-chance report of an error that escaped the start-up: a task-modal box captioned
// "Application Error" naming the error's class, the program file, the code address and the message.
void ShowLastChanceReport(const std::exception& error);
// Its text, without showing it.
std::string LastChanceText(const std::exception& error);
