#include "LayoutReader.h"

#include <span>

#include "BmpFile.h"

namespace {
// Gives the kind of the value, not its content; AsBoolean and AsColor show an identifier's text
// instead, which says more.
std::string Found(const TLayoutValue& v) { return std::string(", found ") + LayoutValueKindName(v.Kind); }

// Colour identifiers that a layout may use.
const std::pair<const char*, TColor> kColorNames[] = {
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clRed", clRed},
    {"clSilver", clSilver},
    {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clBtnHighlight", clBtnHighlight},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
};

std::int32_t AsInteger(const TLayoutValue& v) {
  if (v.Kind != TLayoutValue::vkInteger) throw EReadError("Integer expected" + Found(v));
  return v.Integer;
}

// Only the exact spellings pass: "true" and the integer 1 are both refused.
bool AsBoolean(const TLayoutValue& v) {
  if (v.Kind == TLayoutValue::vkIdent) {
    if (v.Text == "True") return true;
    if (v.Text == "False") return false;
  }
  throw EReadError("True or False expected" + (v.Kind == TLayoutValue::vkIdent ? ", found " + v.Text : Found(v)));
}

std::string AsString(const TLayoutValue& v) {
  if (v.Kind != TLayoutValue::vkString) throw EReadError("String expected" + Found(v));
  return v.Text;
}

TColor AsColor(const TLayoutValue& v) {
  // A number is taken as it stands, with no range check. A name must match the table exactly, so
  // clNavy gives 0x800000, and an unknown one falls through to the throw.
  if (v.Kind == TLayoutValue::vkInteger) return v.Integer;
  if (v.Kind == TLayoutValue::vkIdent)
    for (const auto& [name, color] : kColorNames)
      if (v.Text == name) return color;
  throw EReadError("Colour expected" + (v.Kind == TLayoutValue::vkIdent ? ", found " + v.Text : Found(v)));
}

// The set's members as bits: the member named names[i] is bit i.
unsigned AsSet(const TLayoutValue& v, std::span<const char* const> names) {
  if (v.Kind != TLayoutValue::vkSet) throw EReadError("Set expected" + Found(v));
  unsigned bits = 0;
  for (const std::string& item : v.Items) {
    bool known = false;
    for (unsigned i = 0; i < names.size(); ++i)
      if (item == names[i]) {
        // With the font style names, fsBold and fsUnderline are bits 0 and 2, giving 1 | 4 = 5. A
        // repeated member changes nothing and an empty set gives 0. The shift needs a list of no
        // more than 32 names.
        bits |= 1u << i;
        known = true;
      }
    if (!known) throw EReadError("Invalid set member " + item);
  }
  return bits;
}

// The index of the value's name among the names.
unsigned AsEnum(const TLayoutValue& v, std::span<const char* const> names) {
  if (v.Kind != TLayoutValue::vkIdent) throw EReadError("Identifier expected" + Found(v));
  // The index serves as the enum's value, so the names must stand in the enum's order, starting
  // from zero: fpFixed, third of the pitch names, gives 2.
  for (unsigned i = 0; i < names.size(); ++i)
    if (v.Text == names[i]) return i;
  throw EReadError("Invalid property value " + v.Text);
}

TNotifyEvent NotifyHandler(const TLayoutContext& context, const TLayoutValue& v) {
  if (v.Kind != TLayoutValue::vkIdent) throw EReadError("Handler name expected" + Found(v));
  auto it = context.NotifyHandlers.find(v.Text);
  if (it == context.NotifyHandlers.end()) throw EReadError("Unknown handler " + v.Text);
  return it->second;
}

TCloseEvent CloseHandler(const TLayoutContext& context, const TLayoutValue& v) {
  if (v.Kind != TLayoutValue::vkIdent) throw EReadError("Handler name expected" + Found(v));
  // Close handlers have a map of their own, so a name listed only among the notify handlers is not
  // found here.
  auto it = context.CloseHandlers.find(v.Text);
  if (it == context.CloseHandlers.end()) throw EReadError("Unknown close handler " + v.Text);
  return it->second;
}

// A picture property's bytes: a file named by a `file '...'` value, as it is read, with the
// palette form stored for it, or spelled out as a 32-bit byte count followed by the file (the
// count is checked; the bytes are the value's own).
TPictureFile Picture(const TLayoutContext& context, const TLayoutValue& v) {
  if (v.Kind == TLayoutValue::vkBinary) return {PictureDataBmp(v.Bytes), {}};
  if (v.Kind != TLayoutValue::vkFile) throw EReadError("Binary data expected" + Found(v));
  if (!context.ReadFile) throw EReadError("No files to read " + v.Text + " from");
  TPictureFile file{context.ReadFile(v.Text), {}};
  if (context.ReadPaletteForm) file.PaletteForm = context.ReadPaletteForm(v.Text);
  return file;
}

// The stored value as the kind of value that the property takes.
TPropertyValue Convert(const TPropertyInfo& property, const TLayoutValue& v, const TLayoutContext& context) {
  TPropertyValue value;
  switch (property.Kind) {
    case TPropertyKind::Integer: value.Integer = AsInteger(v); break;
    case TPropertyKind::Boolean: value.Integer = AsBoolean(v); break;
    case TPropertyKind::String: value.Text = AsString(v); break;
    case TPropertyKind::Color: value.Integer = AsColor(v); break;
    case TPropertyKind::Enum: value.Integer = static_cast<std::int32_t>(AsEnum(v, property.Names)); break;
    case TPropertyKind::Set: value.Integer = static_cast<std::int32_t>(AsSet(v, property.Names)); break;
    case TPropertyKind::IntegerOrName:
      if (v.Kind != TLayoutValue::vkIdent) value.Integer = AsInteger(v);
      break;
    case TPropertyKind::Notify: value.Notify = NotifyHandler(context, v); break;
    case TPropertyKind::Close: value.Close = CloseHandler(context, v); break;
    case TPropertyKind::Data: value.Picture = Picture(context, v); break;
  }
  return value;
}
}  // namespace

void ReadProperties(TComponent& component, const TLayoutObject& object, const TLayoutContext& context,
                    const std::string& path) {
  const TClassInfo& info = component.ClassInfo();
  for (const TLayoutProperty& p : object.Properties) {
    // For path "Main" and property "Caption" this is "Main.Caption: ".
    const std::string where = path + "." + p.Name + ": ";
    const TPropertyInfo* property = info.FindProperty(p.Name);
    if (!property) throw LayoutError(p.Line, where + info.Name + " has no property " + p.Name);
    try {
      const TPropertyValue value = Convert(*property, p.Value, context);
      // Inside the try as well, so an Exception from the property's own setter also gets the line
      // and path. Properties written before a failing one stay written.
      property->Write(component, value);
    } catch (const Exception& e) {
      throw LayoutError(p.Line, where + e.Message());
    }
  }
}
