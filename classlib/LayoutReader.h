// Reading a stored layout into a form: the context that resolves class and handler names and
// picture files, and the reading of an object's properties. Every failure is an EReadError that
// names what is wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Classes.h"
#include "LayoutText.h"
#include "SysUtils.h"

class TComponent;

// What a layout needs from the form it is read into.
struct TLayoutContext {
  // Reads a picture file named by a `file '...'` value: its bytes as they are stored (a BMP file
  // or a packed picture), valid while the layout is read.
  std::function<std::span<const std::uint8_t>(const std::string& name)> ReadFile;
  // The palette form stored for a picture file (PackedBmp.h): empty when it has none, or when
  // there is no such function.
  std::function<std::span<const std::uint8_t>(const std::string& name)> ReadPaletteForm;
  // The handlers that property values may name, and the classes that objects may name.
  std::map<std::string, TNotifyEvent> NotifyHandlers;
  std::map<std::string, TCloseEvent> CloseHandlers;
  std::map<std::string, const TClassInfo*> Classes;
};

// Reads every property of a layout object into a component, each through its class's
// published property: the stored value is turned into the property's kind, then written.
void ReadProperties(TComponent& component, const TLayoutObject& object, const TLayoutContext& context,
                    const std::string& path);
