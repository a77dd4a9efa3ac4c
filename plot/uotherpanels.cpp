#include "plot/uotherpanels.h"

#include "platform/formstream.h"

namespace quellix {

namespace {

const bool Registered = [] {
  TComponentClass c;
  c.Name = "TStdPanel";
  c.ParentName = "TStandartPanel";
  c.Type = typeid(TStdPanel);
  c.Create = [](TComponent* Owner) -> TComponent* {
    return new TStdPanel(Owner, dynamic_cast<QWidget*>(Owner));
  };
  RegisterComponentClass(std::move(c));
  return true;
}();

}  // namespace

TStdPanel::TStdPanel(TComponent* AOwner, QWidget* AParent) : TStandartPanel(AOwner, AParent) {
  (void)Registered;  // a use of the table: its class is registered before the first object
  // The bitmap starts at 100 x 100 and follows the panel's size at every paint.
  FBitmapOutput = std::make_unique<TBitmapOutput>(100, 100);
  FOffscreen = FBitmapOutput.get();
}

TStdPanel::~TStdPanel() {
  // The bitmap goes first in C++ member order; no paint may reach it after,
  // nor may the window go on showing it.
  KeepWindowFrom(FBitmapOutput->Bitmap());
  FOffscreen = nullptr;
}

}  // namespace quellix
