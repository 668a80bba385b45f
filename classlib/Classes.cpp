/*
 * Keeps the ownership tree of components and looks up properties and components by name.
 * Construction enters a component in its owner's list and destruction removes it. Weak references
 * chain themselves through their component, which lets RaiseEvent tell whether a handler destroyed
 * the sender.
 */
#include "Classes.h"

#include <algorithm>

const TPropertyInfo* TClassInfo::FindProperty(const std::string& name) const {
  // Starts at the class itself, so its own entry wins over a base's of the same name.
  for (const TClassInfo* c = this; c; c = c->Parent)
    for (const TPropertyInfo& p : c->Properties)
      if (name == p.Name) return &p;
  return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Cleared before the owned components go, so their destructors already find these references
  // null.
  for (TWeakComponent* ref = FWeakRefs; ref; ref = ref->FNext) ref->FComponent = nullptr;
  FWeakRefs = nullptr;
  DestroyComponents();
  if (FOwner) {
    auto& list = FOwner->FComponents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) delete FComponents.back();  // its destructor unlinks it
}

bool TComponent::RaiseEvent(const TNotifyEvent& event) {
  if (!event) return true;
  const TNotifyEvent handler = event;
  const TWeakComponent self(this);
  handler(this);
  return static_cast<bool>(self);
}

TWeakComponent::TWeakComponent(TComponent* component) : FComponent(component) {
  if (!FComponent) return;
  FNext = FComponent->FWeakRefs;
  FComponent->FWeakRefs = this;
}

TWeakComponent::~TWeakComponent() {
  if (!FComponent) return;
  // Walks the links themselves, so removing the head or a later reference is the same write.
  for (TWeakComponent** link = &FComponent->FWeakRefs; *link; link = &(*link)->FNext)
    if (*link == this) {
      *link = FNext;
      return;
    }
}

void TComponent::SetName(const std::string& name) { FName = name; }

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : FComponents)
    if (c->FName == name) return c;
  return nullptr;
}

// A TObject parent leaves Parent null, which ends the walks up the chain.
DESCRIBE_CLASS(TComponent, TObject, Refused, TComponent_PROPERTIES(PUBLISH_PROPERTY, TComponent));
