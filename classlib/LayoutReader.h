// Reading a stored layout into a form: the context that resolves handler names and picture
// files, converters from stored values to the kinds of value that published properties take,
// and the reading of an object's properties. Every failure is an EReadError that names what is
// wrong.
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
class TLayoutContext {
public:
  // Reads a picture file named by a `file '...'` value: its bytes as they are stored (a BMP file
  // or a packed picture), valid while the layout is read.
  std::function<std::span<const std::uint8_t>(const std::string& name)> ReadFile;
  std::map<std::string, TNotifyEvent> NotifyHandlers;
  std::map<std::string, TCloseEvent> CloseHandlers;
  std::map<std::string, const TClassInfo*> Classes;

  TNotifyEvent NotifyHandler(const TLayoutValue& value) const;
  TCloseEvent CloseHandler(const TLayoutValue& value) const;
  // A picture property's bytes: a file named by a `file '...'` value, as it is read, or spelled
  // out as a 32-bit byte count followed by the file (the count is checked; the bytes are the
  // value's own).
  std::span<const std::uint8_t> Picture(const TLayoutValue& value) const;
};

std::int32_t AsInteger(const TLayoutValue& value);
bool AsBoolean(const TLayoutValue& value);
std::string AsString(const TLayoutValue& value);
TColor AsColor(const TLayoutValue& value);
// The index of the value's name among the names.
unsigned AsEnum(const TLayoutValue& value, std::span<const char* const> names);
// The set's members as bits: the member named names[i] is bit i.
unsigned AsSet(const TLayoutValue& value, std::span<const char* const> names);

// Reads every property of a layout object into a component, each through its class's
// published property: the stored value is turned into the property's kind, then written.
void ReadProperties(TComponent& component, const TLayoutObject& object, TLayoutContext& context,
                    const std::string& path);
