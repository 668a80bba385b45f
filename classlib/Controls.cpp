#include "Controls.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "GdiScopes.h"
#include "Palette.h"
#include "SysUtils.h"

// --- TControl -------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
  FFont.SetPixelsPerInch(Screen.PixelsPerInch());
  FFont.OnChange = [this] {
    if (!FSyncingFont) FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  FFont.OnChange = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = parent;
  if (FParent) {
    FParent->InsertControl(this);
    ParentFontChanged();
  }
}

void TControl::VisibleChanged() {
  if (FParent) FParent->Invalidate();
}

void TControl::AlignChanged() {
  if (FAlign != alNone && FAlign != alClient) {
    const TAlign refused = FAlign;
    FAlign = alNone;
    throw Exception(std::string(kAlignNames[refused]) + " is not supported: only alNone and alClient");
  }
  if (FParent) FParent->AlignControls();
}

void TControl::SetText(const std::string& text) {
  FText = text;
  TextChanged();
}

void TControl::SetFont(const TFont* font) {
  if (!font) return;
  FFont.Assign(*font);
  FParentFont = false;
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FSyncingFont = true;
  FFont.Assign(*FParent->Font());
  FSyncingFont = false;
}

void TControl::SetName(const std::string& name) {
  const bool follow = (FControlStyle & csSetCaption) && FText == Name();
  TComponent::SetName(name);
  if (follow) SetText(name);
}

// Font.Charset, Cursor, Hint and HelpContext are stored settings that this library never acts on.
DESCRIBE_CLASS(TControl, TComponent, Refused,
               TControl_PROPERTIES(PUBLISH_PROPERTY, TControl)
               Property<TPropertyKind::Integer, &TControl::SetLeft>("Left"),
               Property<TPropertyKind::Integer, &TControl::SetTop>("Top"),
               Property<TPropertyKind::Integer, &TControl::SetWidth>("Width"),
               Property<TPropertyKind::Integer, &TControl::SetHeight>("Height"),
               Property<TPropertyKind::String, &TControl::Font, &TFont::SetName>("Font.Name"),
               Property<TPropertyKind::Integer, &TControl::Font, &TFont::SetHeight>("Font.Height"),
               Property<TPropertyKind::Color, &TControl::Font, &TFont::SetColor>("Font.Color"),
               Property<TPropertyKind::Set, &TControl::Font, &TFont::SetStyle>("Font.Style", ValueNamesOf<TFontStyle>()),
               Property<TPropertyKind::Enum, &TControl::Font, &TFont::SetPitch>("Font.Pitch"),
               Property<TPropertyKind::IntegerOrName, Ignored<int>>("Font.Charset"),
               Property<TPropertyKind::Integer, Ignored<int>>("Cursor"),
               Property<TPropertyKind::String, Ignored<std::string>>("Hint"),
               Property<TPropertyKind::Integer, Ignored<int>>("HelpContext"));

// --- TWinControl ----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Owned components go first, while this control is still whole; children owned elsewhere are
  // detached; then the window goes.
  DestroyComponents();
  SetParent(nullptr);  // while this is still a TWinControl, so the parent finds it in its list
  while (!FWinControls.empty()) FWinControls.back()->SetParent(nullptr);
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
  DestroyHandle();
}

TControl* TWinControl::Controls(int index) const {
  const int plain = static_cast<int>(FControls.size());
  return index < plain ? FControls[index] : FWinControls[index - plain];
}

void TWinControl::InsertControl(TControl* control) {
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    FWinControls.push_back(win);
    if (control->Align() != alNone) AlignControls();
    win->UpdateShowing();
  } else {
    FControls.push_back(control);
    if (control->Align() != alNone) AlignControls();
    Invalidate();
  }
}

void TWinControl::RemoveControl(TControl* control) {
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), win), FWinControls.end());
    win->DestroyHandle();
  } else {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    Invalidate();
  }
}

// --- the window's pixels and the screen's --------------------------------------------------
// The one boundary between the two: the control's bounds, its children's, its drawing and the
// pointer's coordinates are all in the window's own pixels, and they meet the screen here. A
// child window stands at its bounds times the scale; a top-level window's Left and Top are its
// place on the screen, in the screen's pixels, and its size is its bounds' times the scale. Each
// pointer message is mapped back before the control sees it (TWinControl::WndProc), and so are
// the places and sizes that the system reports (WM_WINDOWPOSCHANGED, the client area).

TRect TWinControl::ScreenBounds() const {
  const TDisplayScale scale = Screen.Scale();
  const int left = Parent() ? scale.ToScreen(FLeft) : FLeft;
  const int top = Parent() ? scale.ToScreen(FTop) : FTop;
  return TRect{left, top, left + scale.ToScreen(FWidth), top + scale.ToScreen(FHeight)};
}

// The window of the control's class (registered under the class's name), with its text.
void TWinControl::CreateParams(TWindowParams& params) {
  params.ClassName = ClassName();
  params.Text = Text();
  params.Style = WS_CHILD | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (Enabled() ? 0 : WS_DISABLED);
  params.ExStyle = 0;
  params.ClassStyle = CS_VREDRAW | CS_HREDRAW | ((ControlStyle() & csDoubleClicks) ? CS_DBLCLKS : 0);
  params.Parent = Parent() ? Parent()->Handle() : nullptr;
  const TRect bounds = ScreenBounds();
  params.X = bounds.Left;
  params.Y = bounds.Top;
  params.Width = bounds.Width();
  params.Height = bounds.Height();
}

void TWinControl::CreateWnd() {
  TWindowParams params;
  CreateParams(params);
  if (!CreateWindowHandle(params)) throw Exception("Cannot create the window of " + Name());
}

HWND TWinControl::Handle() {
  if (!FHandle) {
    CreateWnd();
    for (TWinControl* child : FWinControls)
      if (child->Visible()) child->HandleNeeded();
  }
  return FHandle;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  DestroyWindowHandle();
}

void TWinControl::UpdateShowing() {
  if (Visible() && Parent() && Parent()->HandleAllocated()) HandleNeeded();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  const bool resized = width != FWidth || height != FHeight;
  TControl::SetBounds(left, top, width, height);
  if (FHandle) {
    const TRect bounds = ScreenBounds();
    SetWindowPos(FHandle, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (resized) AlignControls();
}

void TWinControl::VisibleChanged() {
  TControl::VisibleChanged();
  if (FHandle) ShowWindow(FHandle, Visible() ? SW_SHOWNA : SW_HIDE);
  else UpdateShowing();
}

void TWinControl::EnabledChanged() {
  if (FHandle) EnableWindow(FHandle, Enabled());
}

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, (ControlStyle() & csOpaque) ? FALSE : TRUE);
}

void TWinControl::SetClientWidth(int width) {
  TWindowParams params;
  CreateParams(params);
  RECT r{0, 0, width, 100};
  AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
  SetWidth(r.right - r.left);
}

void TWinControl::SetClientHeight(int height) {
  TWindowParams params;
  CreateParams(params);
  RECT r{0, 0, 100, height};
  AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
  SetHeight(r.bottom - r.top);
}

void TWinControl::AlignControls() {
  RECT r{0, 0, FWidth, FHeight};
  if (FHandle) {
    GetClientRect(FHandle, &r);
    const TDisplayScale scale = Screen.Scale();
    r.right = scale.ToWindowLength(r.right);
    r.bottom = scale.ToWindowLength(r.bottom);
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alClient) c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ParentFontChanged();
}

void TWinControl::TextChanged() {
  if (FHandle) SetWindowTextA(FHandle, Text().c_str());
}

bool TWinControl::HoldsCapture() const { return FHandle && GetCapture() == FHandle; }

void TWinControl::TakeCapture() {
  if (HoldsCapture() || !FHandle) return;
  if (GetCapture()) ReleaseCapture();
  SetCapture(FHandle);
}

void TWinControl::ReleaseCaptureIfHeld() {
  if (HoldsCapture()) ReleaseCapture();
}

// The base handling of pointer messages, then the control's hook: a left press takes the
// capture, a left release gives it back. Right and middle buttons only reach the hooks; a double
// click reaches them as a press.
void TWinControl::HandleMouse(TMessage& m) {
  const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (ControlStyle() & csCaptureMouse) TakeCapture();
      MouseDown(TMouseButton::mbLeft, x, y);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, x, y); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: MouseDown(TMouseButton::mbMiddle, x, y); break;
    case WM_MOUSEMOVE: MouseMove(x, y); break;
    case WM_LBUTTONUP:
      if (ControlStyle() & csCaptureMouse) ReleaseCaptureIfHeld();
      MouseUp(TMouseButton::mbLeft, x, y);
      break;
    case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, x, y); break;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, x, y); break;
  }
}

bool TWinControl::OwnPaletteShown() { return GetPalette() && PaletteDevice().PaletteBased(); }

unsigned TWinControl::RealizeOwnPalette() {
  if (!FHandle) return 0;
  const TWindowDC dc(FHandle);
  return TRealizedPalette(dc.Handle(), GetPalette(), false).Changed();
}

HPALETTE TWinControl::ChildPalette() {
  for (int i = 0; i < ControlCount(); ++i)
    if (HPALETTE palette = Controls(i)->GetPalette()) return palette;
  return nullptr;
}

void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: {
      const TWeakComponent alive(this);  // a handler may destroy the control
      const LPARAM screenPoint = m.LParam;
      const TDisplayScale scale = Screen.Scale();
      if (!scale.Unit()) {
        // The control sees the point in its own pixels: its hit tests, its "inside" and the
        // capture it takes on them all speak of the window as it is laid out.
        const int x = scale.ToWindowPoint(GET_X_LPARAM(screenPoint), FWidth);
        const int y = scale.ToWindowPoint(GET_Y_LPARAM(screenPoint), FHeight);
        m.LParam = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
      }
      HandleMouse(m);
      m.LParam = screenPoint;
      if (alive && FHandle) DefaultHandler(m);
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      // The window moved or changed size, by this library or by a direct SetWindowPos: the
      // stored bounds follow it.
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
      const TDisplayScale scale = Screen.Scale();
      const int width = scale.ToWindowLength(pos->cx), height = scale.ToWindowLength(pos->cy);
      const bool resized = !(pos->flags & SWP_NOSIZE) && (width != FWidth || height != FHeight);
      if (!(pos->flags & SWP_NOMOVE)) {
        FLeft = Parent() ? scale.ToWindowLength(pos->x) : pos->x;
        FTop = Parent() ? scale.ToWindowLength(pos->y) : pos->y;
      }
      if (!(pos->flags & SWP_NOSIZE)) {
        FWidth = width;
        FHeight = height;
      }
      if (resized) AlignControls();
      DefaultHandler(m);
      return;
    }
    // The palette messages of a top-level window, by the system's rules for them: on becoming
    // active it realises its palette in the foreground, and when that changed the system palette
    // its windows repaint (the children draw through it too); the answer says it realised one
    // (non-zero). When another window changed the system palette it realises its own again, now
    // mapped to what that window left, and repaints; the change that its own realisation (or a
    // child's) makes is announced to it as well, and is passed over, so that no loop starts.
    case WM_QUERYNEWPALETTE:
      if (!OwnPaletteShown()) break;
      {
        const unsigned changed = RealizeOwnPalette();
        if (changed) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        m.Result = changed ? changed : TRUE;
      }
      return;
    case WM_DISPLAYCHANGE:
      // The screen's colour depth may have changed with its mode.
      PaletteDevice().DisplayChanged();
      break;
    case WM_PALETTECHANGED: {
      const auto changer = reinterpret_cast<HWND>(m.WParam);
      if (!OwnPaletteShown() || changer == FHandle || IsChild(FHandle, changer)) break;
      RealizeOwnPalette();
      RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      return;
    }
  }
  DefaultHandler(m);
}

DESCRIBE_CLASS(TWinControl, TControl, Refused);

// --- TCustomControl -------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::WndProc(TMessage& m) {
  if (m.Msg != WM_PAINT) {
    TWinControl::WndProc(m);
    return;
  }
  const TPaintDC paint(Handle());
  PaintSelf(paint.Handle());
}

// At a scale of 1 the control paints straight on the DC. At another it paints the same pixels into
// a surface of its own size, which is then drawn enlarged (ScaledDrawing.h): every look at any
// scale is the look at 1, scaled.
void TCustomControl::PaintSelf(HDC dc) {
  const TDisplayScale scale = Screen.Scale();
  if (scale.Unit()) {
    PaintOwnPixels(dc);
    return;
  }
  if (FSurface.Width() != FWidth || FSurface.Height() != FHeight) FSurface.SetSize(FWidth, FHeight);
  if (FSurface.Empty()) return;
  PaintOwnPixels(FSurface.Canvas().Handle());
  FScaled.Draw(dc, FSurface, scale);
}

// The canvas is bound to the DC for this call only, and unbound even when Paint raises. On a
// palette-based screen the control draws through its palette: a top-level window's as the
// foreground palette, a child's as a background one (the top-level window realises it first).
void TCustomControl::PaintOwnPixels(HDC dc) {
  const TRealizedPalette palette(dc, OwnPaletteShown() ? GetPalette() : nullptr, Parent() != nullptr);
  const TCanvasBinding binding(FCanvas, dc);
  Paint();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!dynamic_cast<TWinControl*>(c) && c->Visible()) c->PaintControl(FCanvas);
  }
}

DESCRIBE_CLASS(TCustomControl, TWinControl, Refused);
