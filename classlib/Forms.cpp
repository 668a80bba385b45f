#include "Forms.h"

#include "GdiScopes.h"
#include "ModalScope.h"

#include <windows.h>

#include <cstdint>
#include <vector>

TApplication* Application = nullptr;

// --- resources ------------------------------------------------------------------------------

namespace {

// The bytes of a resource where the loader mapped them: valid while the program runs.
struct TResourceView {
  const std::uint8_t* Bytes;
  std::size_t Size;
};

// A resource of the given type; {nullptr, 0} when there is none.
TResourceView FindResourceView(const std::string& name, LPCSTR type) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC res = FindResourceA(module, name.c_str(), type);
  if (!res) return {nullptr, 0};
  HGLOBAL data = LoadResource(module, res);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(data));
  DWORD size = SizeofResource(module, res);
  if (!bytes) throw EReadError("Resource " + name + " cannot be loaded");
  return {bytes, size};
}

TResourceView FindResourceBytes(const std::string& name) {
  const TResourceView view = FindResourceView(name, reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!view.Bytes) throw EReadError("Resource " + name + " not found");
  return view;
}

// A file stored beside the layout, under its file name, as it is stored: no copy is made.
std::span<const std::uint8_t> ResourceFile(const std::string& name) {
  const TResourceView view = FindResourceBytes(name);
  return {view.Bytes, view.Size};
}

// The type of the palette forms' resources: a number of the program's own (the system's types are
// numbered below 256), which the build's resource script gives them (CMakeLists.txt), so that
// they lie after every other resource and in no page of a picture.
constexpr WORD kPaletteFormType = 256;

// The palette form stored for a picture file: a resource of that type under the file's name.
std::span<const std::uint8_t> ResourcePaletteForm(const std::string& name) {
  const TResourceView view = FindResourceView(name, MAKEINTRESOURCEA(kPaletteFormType));
  return {view.Bytes, view.Size};
}

}  // namespace

TLayoutSource ResourceLayout(const std::string& name) {
  const TResourceView text = FindResourceBytes(name);
  TLayoutSource source;
  source.Text.assign(text.Bytes, text.Bytes + text.Size);
  source.ReadFile = ResourceFile;
  source.ReadPaletteForm = ResourcePaletteForm;
  return source;
}

// --- TForm ----------------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() & ~csCaptureMouse);
  SetVisible(false);
  FLayout.Classes[StaticClassInfo().Name] = &StaticClassInfo();
}

TForm::~TForm() { DestroyComponents(); }

void TForm::Load() { Load(ResourceLayout(ClassName())); }

void TForm::Load(const TLayoutSource& source) {
  TLayoutObject root = ParseLayoutText(source.Text);
  if (root.ClassName != ClassName())
    throw LayoutError(root.Line, "the layout is of class " + root.ClassName + ", not " + ClassName());
  FLayout.ReadFile = source.ReadFile;
  FLayout.ReadPaletteForm = source.ReadPaletteForm;
  SetName(root.Name);
  ReadProperties(*this, root, FLayout, root.Name);
  // The client size is applied once every property is in, so the border style it depends on
  // is final whatever the order of the stored properties.
  if (FClientWidth >= 0) SetClientWidth(FClientWidth);
  if (FClientHeight >= 0) SetClientHeight(FClientHeight);
  ReadChildren(*this, root, root.Name);
  for (const TMember& m : FMembers) {
    TComponent* c = FindComponent(m.Name);
    if (!c) throw EReadError("The layout has no component " + m.Name);
    if (!c->ClassInfo().InheritsFrom(*m.Class))
      throw EReadError("Component " + m.Name + " is a " + c->ClassName() + ", not a " + m.Class->Name);
    m.Bind(c);
  }
  // The creation handler runs before the window is made, so that bounds it sets (a centring) are
  // where the window is created: no window is made at the stored place and then moved. A handler
  // that asks for the handle makes the window then, and its bounds move it as they would anyway.
  if (FOnCreate) {
    try {
      FOnCreate(this);
    } catch (const std::exception& e) {
      HandleError(e);
    }
  }
  HandleNeeded();
}

void TForm::ReadChildren(TWinControl& parent, const TLayoutObject& object, const std::string& path) {
  for (const TLayoutObject& child : object.Children) {
    auto it = FLayout.Classes.find(child.ClassName);
    if (it == FLayout.Classes.end() || !it->second->Create)
      throw LayoutError(child.Line, "unknown class " + child.ClassName + " of " + child.Name);
    if (FindComponent(child.Name)) throw LayoutError(child.Line, "a second component named " + child.Name);
    TComponent* component = it->second->Create(this);
    component->SetName(child.Name);
    auto* control = dynamic_cast<TControl*>(component);
    if (control) control->SetParent(&parent);
    ReadProperties(*component, child, FLayout, path + "." + child.Name);
    if (auto* container = dynamic_cast<TWinControl*>(component))
      ReadChildren(*container, child, path + "." + child.Name);
    else if (!child.Children.empty()) throw LayoutError(child.Line, child.Name + " cannot hold other components");
  }
}

void TForm::CreateParams(TWindowParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (FBorderStyle) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: params.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER; break;
    case bsDialog: params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; break;
    case bsSizeable:
    case bsSizeToolWin: params.Style |= WS_OVERLAPPEDWINDOW; break;
  }
  params.ExStyle = FBorderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0;
  // Owned by the application window: the task-bar entry is the application's, not the form's.
  params.Parent = Application ? Application->Handle() : nullptr;
}

void TForm::Paint() {
  if (FOnPaint) FOnPaint(this);
}

void TForm::Show() {
  SetVisible(true);
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
}

void TForm::Hide() {
  SetVisible(false);
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TForm::Close() {
  TCloseAction action = caHide;
  if (FOnClose) FOnClose(this, action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) Application->Terminate();
  else Hide();
}

void TForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_CLOSE: Close(); return;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(Handle(), &r);
      const TGdiObject<HBRUSH> brush(CreateSolidBrush(ColorToRGB(FColor)));
      ::FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush.Handle());
      m.Result = 1;
      return;
    }
  }
  TCustomControl::WndProc(m);
}

// Position, Scaled, PixelsPerInch and TextHeight are stored settings that the launcher does not use.
DESCRIBE_CLASS(TForm, TCustomControl, Refused,
               TForm_PROPERTIES(PUBLISH_PROPERTY, TForm)
               Property<TPropertyKind::String, &TForm::SetCaption>("Caption"),
               Property<TPropertyKind::Integer, &TForm::FClientWidth>("ClientWidth"),
               Property<TPropertyKind::Integer, &TForm::FClientHeight>("ClientHeight"),
               Property<TPropertyKind::Enum, Ignored<TPosition>>("Position"),
               Property<TPropertyKind::Boolean, Ignored<bool>>("Scaled"),
               Property<TPropertyKind::Integer, Ignored<int>>("PixelsPerInch"),
               Property<TPropertyKind::Integer, Ignored<int>>("TextHeight"));

// --- TApplication ---------------------------------------------------------------------------

void TApplication::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_CLOSE:
      // Close on the task-bar entry closes the main form with its close sequence.
      if (FMainForm) FMainForm->Close();
      return;
    case WM_QUERYENDSESSION: m.Result = TRUE; return;
    case WM_ENDSESSION:
      // The Windows session ends: shut down at once, without the form's close sequence.
      if (m.WParam) {
        Shutdown();
        ExitProcess(0);
      }
      return;
  }
  DefaultHandler(m);
}

TApplication::TApplication() : TComponent(nullptr) {
  Application = this;
  SetErrorHook([this](const std::exception& error) { HandleException(error); });
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A zero-size window in the middle of the screen: the program's task-bar entry, showing the
  // title and the icon, and the owner of every form.
  TWindowParams params;
  params.ClassName = "TApplication";
  params.Icon = LoadIconA(instance, "MAINICON");
  params.Style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
  params.X = Screen.Width() / 2;
  params.Y = Screen.Height() / 2;
  if (!CreateWindowHandle(params)) throw Exception("Cannot create the application window");
}

TApplication::~TApplication() { Shutdown(); }

void TApplication::Shutdown() {
  if (FMainForm) FMainForm->Hide();
  DestroyComponents();
  FMainForm = nullptr;
  DestroyWindowHandle();
  if (Application == this) {
    Application = nullptr;
    SetErrorHook(nullptr);
  }
}

void TApplication::SetTitle(const std::string& title) {
  FTitle = title;
  SetWindowTextA(FHandle, title.c_str());
}

void TApplication::Run() {
  ShowWindow(FHandle, SW_SHOWNOACTIVATE);
  if (FMainForm) FMainForm->Show();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

// The moves at the front of this thread's input are merged as the system's own queue merges moves:
// into the next move, never across other pointer input. A program start can take seconds (a program
// read from a CD), and the input that came meanwhile waits in the queue. Among it may be the move
// that a control's release of the pointer capture made (a clicked button's): Windows makes that
// move when it is read, at the pointer's place then, but Wine queues it at once, at the release
// point, and read now it would give the clicked button its hover capture back, so that the next
// move went to that button instead of the one under the pointer. Of the moves at the front, the one
// kept is the last one at the place of what comes next (the next pointer message's point, or the
// pointer's place now when nothing follows); a move right before a press or release is never
// dropped, since the button under it must be lit for the press to count. A run that ends the queue
// away from the pointer is dropped: a later move will say where the pointer went. The kept move
// goes back as a posted message, which GetMessage and PeekMessage hand out before any input
// message, so it still comes before the pointer input that followed it.
void TApplication::MergeQueuedMoves() {
  MSG message;
  // Takes in the input that came meanwhile, so that the pointer's place below is its latest.
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD);
  std::vector<MSG> moves;
  while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD) &&
         message.message == WM_MOUSEMOVE && PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE | PM_NOYIELD))
    moves.push_back(message);
  if (moves.empty()) return;
  const bool followed = PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD) != 0;
  POINT next = message.pt;
  if (!followed && !GetCursorPos(&next)) next = moves.back().pt;
  const MSG* kept = followed ? &moves.back() : nullptr;
  for (const MSG& move : moves)
    if (move.pt.x == next.x && move.pt.y == next.y) kept = &move;
  if (kept) PostMessageA(kept->hwnd, kept->message, kept->wParam, kept->lParam);
}

void TApplication::HandleException(const std::exception& error) {
  // A message box disables only its owner, the application window; the launcher window and any
  // other window of the program must take no input while the box is open either. The owner is
  // left to the box, which enables it again as it goes, so the program keeps the front.
  TModalScope modal(FHandle);
  std::string text = error.what();
  if (text.empty() || text.back() != '.') text += '.';
  MessageBoxA(FHandle, text.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

std::string LastChanceText(const std::exception& error) {
  const auto* e = dynamic_cast<const Exception*>(&error);
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char* file = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') file = p + 1;
  // The code address in hexadecimal, as wide as a pointer. Formatted by hand: the printf family
  // would bring the C library's whole formatter into the program for this one number.
  char address[2 * sizeof(void*) + 1];
  auto value = reinterpret_cast<std::uintptr_t>(e ? e->ExceptAddr() : nullptr);
  for (int i = static_cast<int>(2 * sizeof(void*)) - 1; i >= 0; --i, value >>= 4)
    address[i] = "0123456789ABCDEF"[value & 0xF];
  address[2 * sizeof(void*)] = '\0';
  std::string text = std::string("Exception ") + (e ? e->ClassName() : "Exception") + " in module " + file + " at " +
                     address + ".\n\n" + error.what();
  if (text.back() != '.') text += '.';
  return text;
}

void ShowLastChanceReport(const std::exception& error) {
  MessageBoxA(nullptr, LastChanceText(error).c_str(), "Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}
