// Components, ownership, and the class information that lets a stored layout create components
// and set their published properties by name (the stand-in for run-time type information). A
// property is described by the kind of value it takes and the setter that writes it; turning
// stored text into such a value is the layout reader's part (LayoutReader.h), built on this.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Types.h"

class TComponent;

// The kind of value that a published property takes.
enum class TPropertyKind : std::uint8_t {
  Integer,        // a number
  Boolean,        // True or False
  String,         // a text
  Color,          // a number or a colour name (clRed)
  Enum,           // one of the property's value names, as its index
  Set,            // any of the property's member names, member i as bit i
  IntegerOrName,  // a number or any name (a character set: 0, DEFAULT_CHARSET)
  Notify,         // the name of a notify handler of the form
  Close,          // the name of a close handler of the form
  Data,           // a picture: spelled out with its byte count, or a picture file; set as its stored bytes
};

// A stored value turned into what a property's kind takes: the field that the kind names.
struct TPropertyValue {
  std::int32_t Integer = 0;         // Integer, Boolean (0 or 1), Color, Enum, Set
  std::string Text;                 // String
  TNotifyEvent Notify;              // Notify
  TCloseEvent Close;                // Close
  std::span<const std::uint8_t> Bytes;  // Data: a BMP file or a packed picture; valid while it is written
};

// One published property: its name, the kind of value it takes, how the value is written
// (through the class's setter), and the value names of an enumeration or set. A property
// without a writer is accepted and ignored: its stored value is checked, then dropped.
struct TPropertyInfo {
  const char* Name;
  TPropertyKind Kind;
  void (*Write)(TComponent& component, const TPropertyValue& value) = nullptr;
  std::span<const char* const> Names = {};
};

namespace PropertyWriting {
template <class C, class A>
C ClassOf(void (C::*)(A));
template <class C, class A>
A ArgumentOf(void (C::*)(A));

template <TPropertyKind Kind, class A>
constexpr bool Takes() {
  switch (Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color: return std::is_integral_v<A> && !std::is_same_v<A, bool>;
    case TPropertyKind::Boolean: return std::is_same_v<A, bool>;
    case TPropertyKind::String: return std::is_same_v<A, std::string>;
    case TPropertyKind::Enum:
    case TPropertyKind::Set: return std::is_enum_v<A> || std::is_unsigned_v<A>;
    case TPropertyKind::Notify: return std::is_same_v<A, TNotifyEvent>;
    case TPropertyKind::Close: return std::is_same_v<A, TCloseEvent>;
    default: return false;
  }
}

// Writes the field of the value that the kind names through the setter.
template <TPropertyKind Kind, auto Setter>
void Write(TComponent& component, const TPropertyValue& value) {
  using C = decltype(ClassOf(Setter));
  using A = std::remove_cvref_t<decltype(ArgumentOf(Setter))>;
  C& object = static_cast<C&>(component);
  if constexpr (Kind == TPropertyKind::Boolean) (object.*Setter)(value.Integer != 0);
  else if constexpr (Kind == TPropertyKind::String) (object.*Setter)(value.Text);
  else if constexpr (Kind == TPropertyKind::Notify) (object.*Setter)(value.Notify);
  else if constexpr (Kind == TPropertyKind::Close) (object.*Setter)(value.Close);
  else (object.*Setter)(static_cast<A>(value.Integer));
}
}  // namespace PropertyWriting

// The entry of a property that a stored layout writes through the given setter (&TClass::SetP),
// with the value names of an enumeration or set (by default those declared for its type).
template <TPropertyKind Kind, auto Setter>
constexpr TPropertyInfo Published(const char* name, std::span<const char* const> names) {
  using A = std::remove_cvref_t<decltype(PropertyWriting::ArgumentOf(Setter))>;
  static_assert(PropertyWriting::Takes<Kind, A>(), "the setter does not take this kind of value");
  return {name, Kind, &PropertyWriting::Write<Kind, Setter>, names};
}
template <TPropertyKind Kind, auto Setter>
constexpr TPropertyInfo Published(const char* name) {
  using A = std::remove_cvref_t<decltype(PropertyWriting::ArgumentOf(Setter))>;
  return Published<Kind, Setter>(name, ValueNames(static_cast<const A*>(nullptr)));
}

// The entry of a stored property that is accepted and ignored: its value must be of the kind (one
// of the names, for an enumeration), and is then dropped: settings that this library never acts on.
constexpr TPropertyInfo Ignored(const char* name, TPropertyKind kind, std::span<const char* const> names = {}) {
  return {name, kind, nullptr, names};
}

// Property lists. A class names its published stored values once, one P(...) each, in a list
// that takes the macro to apply and the class:
//
//   // Margin(), SetMargin(); Tint(), SetTint()
//   #define TPanel_PROPERTIES(P, C) P(C, Integer, int, Margin, 0, Invalidate) P(C, Color, TColor, Tint, clRed, Stored)
//
// Each: the kind of stored value, the type, the name, the value at construction, and the method
// of the class that a write calls once the value is stored: Stored (nothing more), Invalidate
// (a repaint) or one of the class's own. The class applies the list three times:
// PROPERTY_ACCESSORS in its public part (the reader Margin() and the writer SetMargin(value)),
// PROPERTY_FIELD in its private part (the field FMargin), and PUBLISH_PROPERTY in its class
// information (the entry through which a stored layout calls the writer).
#define PROPERTY_ACCESSORS(C, kind, type, name, init, then) \
  type name() const { return F##name; }                     \
  void Set##name(type value) {                              \
    F##name = std::move(value);                             \
    then();                                                 \
  }
#define PROPERTY_FIELD(C, kind, type, name, init, then) type F##name = init;
#define PUBLISH_PROPERTY(C, kind, type, name, init, then) Published<TPropertyKind::kind, &C::Set##name>(#name),

// Class information: the class name, its base class's information, a factory that creates an
// instance owned by the given component, and the published properties that the class adds.
struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  TComponent* (*Create)(TComponent* owner) = nullptr;
  std::span<const TPropertyInfo> Properties;

  // The property of this class or of one of its bases; nullptr when there is none.
  const TPropertyInfo* FindProperty(const std::string& name) const;
  bool InheritsFrom(const TClassInfo& other) const;
};

class TWeakComponent;

// A component: has a name and an owner, and owns (and destroys) other components.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& name);

  // Tag(), SetTag()
#define TComponent_PROPERTIES(P, C) P(C, Integer, int, Tag, 0, Stored)
  TComponent_PROPERTIES(PROPERTY_ACCESSORS, TComponent)

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents[index]; }
  TComponent* FindComponent(const std::string& name) const;

  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  const std::string& ClassName() const { return ClassInfo().Name; }
  static const TClassInfo& StaticClassInfo();

protected:
  // Destroys the owned components, the newest first. Derived classes whose owned components
  // still need them (windowed controls) call this early in their own destructor.
  void DestroyComponents();
  // Raises an event with this component as its sender. The handler runs from a copy, so it may
  // replace the event or destroy the component; false when it destroyed the component, which
  // the caller must then leave untouched.
  bool RaiseEvent(const TNotifyEvent& event);
  // What a property's writer calls when storing the value is all that it does.
  void Stored() {}

private:
  friend class TWeakComponent;
  TComponent* FOwner;
  std::string FName;
  TComponent_PROPERTIES(PROPERTY_FIELD, TComponent)
  std::vector<TComponent*> FComponents;  // owned
  TWeakComponent* FWeakRefs = nullptr;   // not owned: cleared by the destructor
};

// A pointer to a component that becomes null when the component is destroyed: kept across a
// call that may destroy it (an event handler, a modal loop). Not copyable; lives on the stack.
class TWeakComponent {
public:
  explicit TWeakComponent(TComponent* component);
  ~TWeakComponent();
  TWeakComponent(const TWeakComponent&) = delete;
  TWeakComponent& operator=(const TWeakComponent&) = delete;
  TComponent* Get() const { return FComponent; }
  explicit operator bool() const { return FComponent != nullptr; }

private:
  friend class TComponent;
  TComponent* FComponent;
  TWeakComponent* FNext = nullptr;  // the next reference to the same component
};
