// Components, ownership, and the class information that lets a stored layout create components
// and set their published properties by name (the stand-in for run-time type information). Each
// class declares its information once (CLASS_INFO, DESCRIBE_CLASS); a property is described by
// the kind of value it takes and the path to the setter or field that takes it; turning stored
// text into such a value is the layout reader's part (LayoutReader.h), built on this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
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
  TPictureFile Picture;             // Data: valid while it is written
};

// One published property: its stored name (a sub-object's property by its path: Font.Height),
// the kind of value it takes, the writer that stores the value where the entry's path leads, and
// the value names of an enumeration or set. Made by Property (below), never by hand.
struct TPropertyInfo {
  const char* Name = nullptr;
  TPropertyKind Kind = TPropertyKind::Integer;
  void (*Write)(TComponent& component, const TPropertyValue& value) = nullptr;
  std::span<const char* const> Names = {};
};

// The writer of a stored value that is accepted and dropped: a setting that this library never
// acts on. Its type still says which values are well formed (an enumeration's names, say).
template <class T>
void Ignored(TComponent&, T) {}

namespace PropertyWriting {
// One step of a property's path, from the component to where the value goes: a method without
// arguments that gives a sub-object (a pointer or a reference), or, as the last step, a setter
// (a method of one argument), a field, or a function of the object and the value (Ignored).
template <class Step>
struct TStep;
template <class C, class R>
struct TStep<R (C::*)()> {
  using Class = C;
  using Value = void;
  static constexpr bool kGivesObject = true;
};
template <class C, class R>
struct TStep<R (C::*)() const> : TStep<R (C::*)()> {};
template <class C, class A>
struct TStep<void (C::*)(A)> {
  using Class = C;
  using Value = std::remove_cvref_t<A>;
  static constexpr bool kGivesObject = false;
};
template <class C, class T>
  requires(!std::is_function_v<T>)
struct TStep<T C::*> {
  using Class = C;
  using Value = T;
  static constexpr bool kGivesObject = false;
};
template <class C, class A>
struct TStep<void (*)(C&, A)> {
  using Class = C;
  using Value = std::remove_cvref_t<A>;
  static constexpr bool kGivesObject = false;
};

template <auto... Path>
using TFirstStep = TStep<std::tuple_element_t<0, std::tuple<decltype(Path)...>>>;
template <auto... Path>
using TLastStep = TStep<std::tuple_element_t<sizeof...(Path) - 1, std::tuple<decltype(Path)...>>>;

// Not a constant expression: named in the compiler's message for a property without value names.
void AnEnumerationOrSetNeedsItsValueNames();

// Whether a value of type A can hold the kind.
template <TPropertyKind Kind, class A>
constexpr bool Takes() {
  switch (Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color:
    case TPropertyKind::IntegerOrName: return std::is_integral_v<A> && !std::is_same_v<A, bool>;
    case TPropertyKind::Boolean: return std::is_same_v<A, bool>;
    case TPropertyKind::String: return std::is_same_v<A, std::string>;
    case TPropertyKind::Enum:
    case TPropertyKind::Set: return std::is_enum_v<A> || std::is_unsigned_v<A>;
    case TPropertyKind::Notify: return std::is_same_v<A, TNotifyEvent>;
    case TPropertyKind::Close: return std::is_same_v<A, TCloseEvent>;
    case TPropertyKind::Data: return std::is_same_v<A, TPictureFile>;
  }
  return false;
}

// The field of the value that the kind names, as the type A.
template <TPropertyKind Kind, class A>
decltype(auto) ValueAs(const TPropertyValue& value) {
  if constexpr (Kind == TPropertyKind::Boolean) return value.Integer != 0;
  else if constexpr (Kind == TPropertyKind::String) return (value.Text);
  else if constexpr (Kind == TPropertyKind::Notify) return (value.Notify);
  else if constexpr (Kind == TPropertyKind::Close) return (value.Close);
  else if constexpr (Kind == TPropertyKind::Data) return (value.Picture);
  else return static_cast<A>(value.Integer);
}

// Follows the path from the object and stores the value at its end.
template <TPropertyKind Kind, class Object, auto Step, auto... Rest>
void Store(Object& object, const TPropertyValue& value) {
  if constexpr (sizeof...(Rest) > 0) {
    auto&& next = (object.*Step)();
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(next)>>)
      Store<Kind, std::remove_pointer_t<std::remove_reference_t<decltype(next)>>, Rest...>(*next, value);
    else Store<Kind, std::remove_reference_t<decltype(next)>, Rest...>(next, value);
  } else {
    using A = typename TStep<decltype(Step)>::Value;
    if constexpr (std::is_member_function_pointer_v<decltype(Step)>) (object.*Step)(ValueAs<Kind, A>(value));
    else if constexpr (std::is_member_object_pointer_v<decltype(Step)>) object.*Step = ValueAs<Kind, A>(value);
    else Step(object, ValueAs<Kind, A>(value));
  }
}

template <TPropertyKind Kind, auto... Path>
void Write(TComponent& component, const TPropertyValue& value) {
  using C = typename TFirstStep<Path...>::Class;
  Store<Kind, C, Path...>(static_cast<C&>(component), value);
}
}  // namespace PropertyWriting

// The value names declared for a type (ValueNames in Types.h); none for other types.
template <class T>
constexpr std::span<const char* const> ValueNamesOf() {
  return ValueNames(static_cast<const T*>(nullptr));
}

// The setter among overloads that takes one argument, as a step of a Property path:
// Setter(&TBitmap::LoadPicture).
template <class C, class A>
constexpr auto Setter(void (C::*setter)(A)) {
  return setter;
}

// The entry of a published property: the kind of its stored value, the path from the component
// to where the value goes, and its stored name. The path is one setter, or getters of sub-objects
// followed by the sub-object's setter:
//
//   Property<TPropertyKind::Integer, &TControl::SetLeft>("Left")
//   Property<TPropertyKind::Integer, &TControl::Font, &TFont::SetHeight>("Font.Height")
//   Property<TPropertyKind::Data, &TImage::Picture, Setter(&TBitmap::LoadPicture)>("Picture.Data")
//   Property<TPropertyKind::Integer, &TForm::FClientWidth>("ClientWidth")      // a field
//   Property<TPropertyKind::Enum, Ignored<TPosition>>("Position")             // checked, dropped
//
// The compiler checks that the last step takes the kind's value; an enumeration or set takes the
// value names declared for its type (ValueNames), or the names given for a set held in a plain
// unsigned: ValueNamesOf<TFontStyle>().
template <TPropertyKind Kind, auto... Path>
consteval TPropertyInfo Property(const char* name, std::span<const char* const> names) {
  using Last = PropertyWriting::TLastStep<Path...>;
  static_assert(std::is_base_of_v<TComponent, typename PropertyWriting::TFirstStep<Path...>::Class>,
                "the path starts at a component class");
  static_assert(!Last::kGivesObject, "the path ends in a setter, a field or Ignored");
  static_assert(PropertyWriting::Takes<Kind, typename Last::Value>(),
                "the path's last step does not take this kind of value");
  if ((Kind == TPropertyKind::Enum || Kind == TPropertyKind::Set) && names.empty())
    PropertyWriting::AnEnumerationOrSetNeedsItsValueNames();
  return {name, Kind, &PropertyWriting::Write<Kind, Path...>, names};
}
template <TPropertyKind Kind, auto... Path>
consteval TPropertyInfo Property(const char* name) {
  using A = typename PropertyWriting::TLastStep<Path...>::Value;
  static_assert((Kind != TPropertyKind::Enum && Kind != TPropertyKind::Set) || !ValueNamesOf<A>().empty(),
                "an enumeration or set needs the value names of its type (ValueNames), or names given");
  return Property<Kind, Path...>(name, ValueNamesOf<A>());
}

// Property lists. A class names the published values that it stores itself once, one P(...)
// each, in a list that takes the macro to apply and the class:
//
//   #define TPanel_PROPERTIES(P, C) P(C, Integer, int, Margin, 0, Invalidate) P(C, Color, TColor, Tint, clRed, Stored)
//
// Each: the kind of stored value, the type, the name, the value at construction, and the method
// of the class that a write calls once the value is stored: Stored (nothing more), Invalidate
// (a repaint) or one of the class's own. The class applies the list three times:
// PROPERTY_ACCESSORS in its public part (for each name P the reader P() and the writer
// SetP(value)), PROPERTY_FIELD in its private part (the field FP), and PUBLISH_PROPERTY in its
// DESCRIBE_CLASS (the Property entry through which a stored layout calls the writer).
#define PROPERTY_ACCESSORS(C, kind, type, name, init, then) \
  type name() const { return F##name; }                     \
  void Set##name(type value) {                              \
    F##name = std::move(value);                             \
    then();                                                 \
  }
#define PROPERTY_FIELD(C, kind, type, name, init, then) type F##name = init;
#define PUBLISH_PROPERTY(C, kind, type, name, init, then) Property<TPropertyKind::kind, &C::Set##name>(#name),

// Class information: the class name, its parent's information, a factory that creates an
// instance owned by the given component (only for a class that a stored layout may create), and
// the published properties that the class adds. Made by DESCRIBE_CLASS, never by hand.
struct TClassInfo {
  const char* Name = nullptr;
  const TClassInfo* Parent = nullptr;
  TComponent* (*Create)(TComponent* owner) = nullptr;
  std::span<const TPropertyInfo> Properties;

  // The property of this class or of one of its bases; nullptr when there is none.
  const TPropertyInfo* FindProperty(const std::string& name) const;
  bool InheritsFrom(const TClassInfo& other) const;
};

// Whether a stored layout may create the class as one of a form's components.
enum class TLayoutCreation : bool { Refused, Allowed };

// A class with class information: CLASS_INFO(C) in the public part of its declaration, and one
// DESCRIBE_CLASS in its source file:
//
//   class TImage : public TControl {
//   public:
//     CLASS_INFO(TImage);
//     ...
//   DESCRIBE_CLASS(TImage, TControl, Allowed,
//                  Property<TPropertyKind::Data, &TImage::Picture, Setter(&TBitmap::LoadPicture)>("Picture.Data"));
//
// DESCRIBE_CLASS gives the class's name, its parent (the nearest base class with class
// information: the compiler checks it, so that no parent's properties are skipped), whether a
// stored layout may create it (Allowed or Refused), and the Property entries that the class adds
// (none, or its PROPERTIES list with PUBLISH_PROPERTY and further entries). The entries are in
// the class's scope, so a private field may be the end of a path.
#define CLASS_INFO(C)                     \
  CLASS_INFO_DATA(C);                     \
  const TClassInfo& ClassInfo() const override { return FClassInfo; }
// What CLASS_INFO declares besides ClassInfo(), which the root class, TComponent, declares virtual.
#define CLASS_INFO_DATA(C)                                                      \
  static constexpr const TClassInfo& StaticClassInfo() { return FClassInfo; } \
  static const TClassInfo FClassInfo;                                         \
  static const TPropertyInfo FPublished[];                                    \
  template <class Derived>                                                    \
    requires(!std::is_same_v<Derived, C>)                                     \
  friend C* NearestDescribedBase(C*, ClassInfoChecks::TClassTag<Derived>)
// The entries sit after an empty first one, so that a class may add none.
#define DESCRIBE_CLASS(C, ParentClass, creation, ...)                              \
  constinit const TPropertyInfo C::FPublished[] = {TPropertyInfo{}, __VA_ARGS__}; \
  constinit const TClassInfo C::FClassInfo =                                      \
      DescribeClass<C, ParentClass, TLayoutCreation::creation>(#C, C::FPublished)

namespace ClassInfoChecks {
template <class C>
struct TClassTag {};

// The nearest proper base class of C with class information, or TObject for the root: each such
// class declares a friend NearestDescribedBase(B*, TClassTag<Derived>) for every class but
// itself, and overload resolution prefers the conversion of C* to the nearest base.
template <class C>
struct TDescribedParent {
  using Type = TObject;
};
template <class C>
  requires requires(C* c) { NearestDescribedBase(c, TClassTag<C>{}); }
struct TDescribedParent<C> {
  using Type = std::remove_pointer_t<decltype(NearestDescribedBase(static_cast<C*>(nullptr), TClassTag<C>{}))>;
};
}  // namespace ClassInfoChecks

template <class C, class Parent, TLayoutCreation Creation, std::size_t N>
consteval TClassInfo DescribeClass(const char* name, const TPropertyInfo (&published)[N]) {
  static_assert(std::is_base_of_v<Parent, C>, "the parent is a base class");
  static_assert(std::is_same_v<Parent, typename ClassInfoChecks::TDescribedParent<C>::Type>,
                "the parent is the nearest base class with class information");
  TClassInfo info;
  info.Name = name;
  if constexpr (!std::is_same_v<Parent, TObject>) info.Parent = &Parent::StaticClassInfo();
  if constexpr (Creation == TLayoutCreation::Allowed)
    info.Create = [](TComponent* owner) -> TComponent* { return new C(owner); };
  info.Properties = std::span<const TPropertyInfo>(published).subspan(1);
  return info;
}

class TWeakComponent;

// A component: has a name and an owner, and owns (and destroys) other components.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& name);

#define TComponent_PROPERTIES(P, C) P(C, Integer, int, Tag, 0, Stored)
  TComponent_PROPERTIES(PROPERTY_ACCESSORS, TComponent)

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents[index]; }
  TComponent* FindComponent(const std::string& name) const;

  // The root of the class information: every derived class declares CLASS_INFO.
  CLASS_INFO_DATA(TComponent);
  virtual const TClassInfo& ClassInfo() const { return FClassInfo; }
  std::string ClassName() const { return ClassInfo().Name; }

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
