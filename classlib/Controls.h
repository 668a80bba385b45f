// Controls: TControl (bounds, parent, visibility, text, font, pointer hooks), TWinControl (a
// control with its own window: window life cycle, message dispatch, repaint request, pointer
// capture) and TCustomControl (a windowed control that paints itself on a canvas).
#pragma once

#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "ScaledDrawing.h"
#include "WinHandles.h"
#include "Window.h"

class TWinControl;

// Behaviour flags of a control.
enum TControlStyleFlag : unsigned {
  csCaptureMouse = 1,  // the base takes the capture on a left press and releases it on the release
  csDoubleClicks = 4,  // double clicks arrive as double-click messages
  csSetCaption = 8,    // the caption follows the name while the two are equal
  csOpaque = 16,       // repaint requests never ask for the background to be erased
};

class TControl : public TComponent {
public:
  CLASS_INFO(TControl);
  explicit TControl(TComponent* owner);
  ~TControl() override;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  // Align: laid out by the parent, alNone (where the bounds say) or alClient (filling the
  // parent's client area); the other alignments are refused with an error. Left, Top, Width and
  // Height are written together, through SetBounds.
#define TControl_PROPERTIES(P, C)                    \
  P(C, Boolean, bool, Visible, true, VisibleChanged) \
  P(C, Boolean, bool, Enabled, true, EnabledChanged) \
  P(C, Enum, TAlign, Align, alNone, AlignChanged)
  TControl_PROPERTIES(PROPERTY_ACCESSORS, TControl)

  // The control's text (a window's text; published as Caption by the classes that show it).
  const std::string& Text() const { return FText; }
  void SetText(const std::string& text);

  // The font. Until it is assigned or changed it follows the parent's font (ParentFont).
  TFont* Font() { return &FFont; }
  void SetFont(const TFont* font);
  bool ParentFont() const { return FParentFont; }

  unsigned ControlStyle() const { return FControlStyle; }
  void SetControlStyle(unsigned style) { FControlStyle = style; }

  void SetName(const std::string& name) override;

  // Repaint request: marks the whole control for repainting; nothing while it has no window.
  virtual void Invalidate() {}

  // Draws a control without its own window on its parent's canvas (visible ones only).
  virtual void PaintControl(TCanvas& /*canvas*/) {}

protected:
  friend class TWinControl;
  // Pointer hooks, called by the base after its own handling of each pointer message.
  virtual void MouseDown(TMouseButton /*button*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton /*button*/, int /*x*/, int /*y*/) {}
  // The palette the control wants realised when the system palette changes; nullptr for none.
  virtual HPALETTE GetPalette() { return nullptr; }

  virtual void VisibleChanged();
  virtual void EnabledChanged() {}
  virtual void TextChanged() {}
  virtual void FontChanged() { Invalidate(); }
  void ParentFontChanged();  // copies the parent's font while ParentFont holds

  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;

private:
  void AlignChanged();
  TControl_PROPERTIES(PROPERTY_FIELD, TControl)
  TWinControl* FParent = nullptr;  // not owned
  std::string FText;
  TFont FFont;
  bool FParentFont = true;
  bool FSyncingFont = false;
  unsigned FControlStyle = csCaptureMouse | csDoubleClicks | csSetCaption;
};

// A control with a window of its own, standing on the window core.
class TWinControl : public TControl, public TWindow {
public:
  CLASS_INFO(TWinControl);
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window, created now if it does not exist yet (with the windows of visible children).
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  void DestroyHandle();

  // Child controls in the parent's order: controls without a window first, then windowed ones,
  // each group in the order they were inserted.
  int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
  TControl* Controls(int index) const;

  void SetBounds(int left, int top, int width, int height) override;
  void Invalidate() override;
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  // Pointer capture. HoldsCapture: the system's capture window is this control's window.
  // TakeCapture: if not held, release whatever capture exists, then capture.
  // ReleaseCaptureIfHeld: release only when held; another window's capture is never touched.
  bool HoldsCapture() const;
  void TakeCapture();
  void ReleaseCaptureIfHeld();

  // Runs one message through the control (the window procedure calls this).
  void WndProc(TMessage& message) override;

  // Selects the control's palette (GetPalette) into its window's DC and realises it there, in the
  // foreground when the window is the active one: how many entries of the system palette changed
  // (0 without a palette or a window).
  unsigned RealizeOwnPalette();

protected:
  friend class TControl;
  // Whether the control has a palette and the screen shows colours through one.
  bool OwnPaletteShown();
  // The first palette among the children (GetPalette); nullptr when none has one.
  HPALETTE ChildPalette();
  virtual void CreateParams(TWindowParams& params);
  virtual void CreateWnd();
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void TextChanged() override;
  void AlignControls();
  void UpdateShowing();
  // The control's window in the screen's pixels: a child's in its parent's client area, a
  // top-level window's on the screen (Controls.cpp says how the two kinds of pixel meet).
  TRect ScreenBounds() const;  // creates the window when the parent's exists and the control is visible

private:
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void HandleMouse(TMessage& message);
  std::vector<TControl*> FControls;        // children without a window; not owned
  std::vector<TWinControl*> FWinControls;  // windowed children; not owned
};

class TCustomControl : public TWinControl {
public:
  CLASS_INFO(TCustomControl);
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() { return &FCanvas; }
  void WndProc(TMessage& message) override;
  // One repaint of this control's own pixels (not its child windows') into the DC, as its
  // window's repaint does, at the display's scale.
  void PaintSelf(HDC dc);

protected:
  // Called for every repaint, with the canvas bound to the window's paint DC at a scale of 1, and
  // to a surface of the control's own pixels at any other.
  virtual void Paint() {}

private:
  // The repaint in the control's own pixels, into the DC.
  void PaintOwnPixels(HDC dc);
  TCanvas FCanvas;
  TBitmap FSurface;        // at a scale other than 1: the control's pixels, as drawn at 1
  TScaledDrawing FScaled;  // and how they are drawn enlarged
};
