#pragma once
// TStdPanel: the ready plotting window, a standard panel with its own
// off-screen bitmap output.
//
// Typical use:
//   auto panel = std::make_unique<TStdPanel>(nullptr, host);  // host: a QWidget, or none
//   panel->SetAlign(alClient);                                // fill the host
//   panel->SetX0(0); panel->SetY0(-14); panel->SetY1(12); panel->SetX1(30);
//   auto* line = new TLine(panel.get());  // drawers owned by the panel
//   panel->DrawerList().Add(line);
//   panel->Redraw();
// A panel need not be shown to paint: without a host, resize() it and call
// Redraw(); the picture is then in panel->WindowImage() (a QImage of the
// panel's size times its PixelRatio()) and in panel->BitmapOutput().Bitmap()->Image().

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
