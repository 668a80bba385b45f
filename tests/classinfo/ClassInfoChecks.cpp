// The compile-time checks of the class information. Compiled once as it stands, which must
// succeed, and once with each FAULT_... defined, which must stop the compiler with the check's
// message (tests/CMakeLists.txt pairs each fault with its message).
#include <string>

#include "Classes.h"

namespace {

struct TPart {
  void SetHeight(int) {}
  void SetStyle(unsigned) {}
};

enum TShade : unsigned char { shLight, shDark };
inline constexpr const char* kShadeNames[] = {"shLight", "shDark"};
[[maybe_unused]] constexpr std::span<const char* const> ValueNames(const TShade*) {
  return EnumNames<shDark>(kShadeNames);
}
inline constexpr const char* kStyleNames[] = {"stBold", "stItalic"};

class TBase : public TComponent {
public:
  using TComponent::TComponent;
  CLASS_INFO(TBase);
  TPart* Part() { return &FPart; }
  void SetShade(TShade) {}
  void SetLabel(const std::string&) {}

private:
  TPart FPart;
  int FWidth = 0;
};

class TMiddle : public TBase {
public:
  using TBase::TBase;
  CLASS_INFO(TMiddle);
};

class TLeaf : public TMiddle {
public:
  using TMiddle::TMiddle;
  CLASS_INFO(TLeaf);
};

class TOther : public TComponent {
public:
  using TComponent::TComponent;
  CLASS_INFO(TOther);
};

}  // namespace

DESCRIBE_CLASS(TBase, TComponent, Allowed,
               Property<TPropertyKind::Integer, &TBase::Part, &TPart::SetHeight>("Part.Height"),
               Property<TPropertyKind::Set, &TBase::Part, &TPart::SetStyle>("Part.Style", kStyleNames),
               Property<TPropertyKind::Enum, &TBase::SetShade>("Shade"),
               Property<TPropertyKind::String, &TBase::SetLabel>("Label"),
               Property<TPropertyKind::Integer, &TBase::FWidth>("Width"),
               Property<TPropertyKind::Enum, Ignored<TShade>>("OldShade"),
#if defined(FAULT_KIND_NOT_TAKEN)
               Property<TPropertyKind::String, &TBase::SetShade>("Shade2"),
#elif defined(FAULT_SET_WITHOUT_NAMES)
               Property<TPropertyKind::Set, &TBase::Part, &TPart::SetStyle>("Part.Style2"),
#elif defined(FAULT_ENUM_WITHOUT_NAMES)
               Property<TPropertyKind::Enum, &TBase::Part, &TPart::SetStyle>("Part.Style3"),
#elif defined(FAULT_PATH_ENDS_AT_A_SUB_OBJECT)
               Property<TPropertyKind::Integer, &TBase::Part>("Part"),
#elif defined(FAULT_PATH_NOT_FROM_A_COMPONENT)
               Property<TPropertyKind::Integer, &TPart::SetHeight>("Height"),
#endif
               Property<TPropertyKind::Boolean, Ignored<bool>>("Scaled"));
DESCRIBE_CLASS(TMiddle, TBase, Refused);
#if defined(FAULT_PARENT_SKIPS_A_CLASS)
DESCRIBE_CLASS(TLeaf, TBase, Refused);
#elif defined(FAULT_PARENT_NOT_A_BASE)
DESCRIBE_CLASS(TLeaf, TOther, Refused);
#else
DESCRIBE_CLASS(TLeaf, TMiddle, Refused);
#endif
DESCRIBE_CLASS(TOther, TComponent, Refused);
