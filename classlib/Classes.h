// Components, ownership, and the class information that lets a stored layout create components
// and set their published properties by name (the stand-in for run-time type information).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Types.h"

class TComponent;
struct TLayoutValue;
class TLayoutContext;

// How one published property is set from a stored value: through the same setter that code uses.
using TPropertyWriter = std::function<void(TComponent&, const TLayoutValue&, TLayoutContext&)>;

// Class information: the class name, its base class's information, a factory that creates an
// instance owned by the given component, and the published properties that the class adds.
struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::function<TComponent*(TComponent* owner)> Create;
  std::map<std::string, TPropertyWriter> Properties;

  // The writer of a property of this class or of one of its bases; nullptr when there is none.
  const TPropertyWriter* FindProperty(const std::string& name) const;
  bool InheritsFrom(const TClassInfo& other) const;
};

// A component: has a name and an owner, and owns (and destroys) other components.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  virtual void SetName(const std::string& name);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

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

private:
  TComponent* FOwner;
  std::string FName;
  int FTag = 0;
  std::vector<TComponent*> FComponents;  // owned
};
