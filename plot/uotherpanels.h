#pragma once
// TStdPanel: the ready plotting window, a standard panel with its own
// off-screen bitmap output.
//
// Typical use (the panel need not be shown to paint):
//   auto panel = std::make_unique<TStdPanel>(nullptr, host);  // or no host
//   panel->SetX0(0); panel->SetY0(-14); panel->SetY1(12); panel->SetX1(30);
//   panel->DrawerList().Add(line);  // drawers owned by the panel or another owner
//   panel->Redraw();
// After Redraw the picture is in panel->WindowImage() and in the bitmap of
// panel->BitmapOutput().

#include <memory>

#include "plot/uoutput_canvas.h"
#include "plot/uspanel.h"

namespace quellix {

class TStdPanel : public TStandartPanel {
  Q_OBJECT

 public:
  explicit TStdPanel(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TStdPanel() override;

  TBitmapOutput& BitmapOutput() { return *FBitmapOutput; }

 private:
  std::unique_ptr<TBitmapOutput> FBitmapOutput;
};

}  // namespace quellix
