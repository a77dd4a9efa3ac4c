/*
 * Checks the order in which owned components are destroyed, recorded by TLogged's destructor while
 * gLog points at a list, and how components are found by name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/component.h"

using namespace quellix;

namespace {
std::vector<std::string>* gLog = nullptr;

class TLogged : public TComponent {
 public:
  TLogged(TComponent* owner, std::string name) : TComponent(owner) { SetName(std::move(name)); }
  ~TLogged() override {
    if (gLog) gLog->push_back(Name());
  }
};
}  // namespace

TEST(Component, OwnerDestroysNewestFirstAndChildLeavesOwner) {
  std::vector<std::string> log;
  gLog = &log;
  {
    TLogged owner(nullptr, "owner");
    new TLogged(&owner, "a");
    auto* b = new TLogged(&owner, "b");
    new TLogged(&owner, "c");
    delete b;  // leaves its owner, so it is not destroyed twice
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  gLog = nullptr;
  // The owner's own destructor body logs before its base class destroys the children; c goes
  // before a, being newer.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "owner", "c", "a"}));
}

TEST(Component, FindComponentIgnoresCaseAndEmptyNames) {
  TComponent owner;
  auto* a = new TLogged(&owner, "Line1");
  new TLogged(&owner, "");
  EXPECT_EQ(owner.FindComponent("LINE1"), a);
  EXPECT_EQ(owner.FindComponent("line2"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}
