#pragma once
// Component model: an owner destroys the components it owns, newest first;
// components carry a name by which they are found and streamed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace quellix {

class TFiler;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Destroys the owned components (newest first), then leaves the owner.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(std::string AName) { FName = std::move(AName); }

  std::int32_t ComponentCount() const { return static_cast<std::int32_t>(FComponents.size()); }
  TComponent* Components(std::int32_t Index) const { return FComponents.at(static_cast<std::size_t>(Index)); }
  // The owned component of that name, ignoring ASCII case; none for an empty name.
  TComponent* FindComponent(std::string_view AName) const;

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // Called once reading a streamed form into the component has finished.
  virtual void Loaded() { FLoading = false; }
  // Form streaming hook: a component defines the properties it streams beyond
  // its published ones (platform/formstream.h).
  virtual void DefineProperties(TFiler& /*Filer*/) {}

  // Component state.
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool Value) { FDesigning = Value; }
  bool IsLoading() const { return FLoading; }
  void SetLoading(bool Value) { FLoading = Value; }
  bool IsDestroying() const { return FDestroying; }

 protected:
  // Derived destructors call this first, so that nothing reacts any more
  // while the object comes apart.
  void Destroying() { FDestroying = true; }
  // Destroys every owned component now, newest first.
  void DestroyComponents();

 private:
  TComponent* FOwner = nullptr;
  std::string FName;
  std::vector<TComponent*> FComponents;
  bool FDesigning = false;
  bool FLoading = false;
  bool FDestroying = false;
};

}  // namespace quellix
