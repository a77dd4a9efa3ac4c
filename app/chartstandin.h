#pragma once
// Temporary stand-in for the biorhythm chart object, with the same surface the
// main window uses (created on a host, Compute, SetCaption, Lines[k] with
// Visible/SetVisible, Panel->Redraw). It computes the real series and draws
// them as plain polylines with the caption, without axes or legend. It goes
// away once the chart object is available.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "chart/ucycles.h"
#include "plot/upoints.h"

namespace quellix {

class TStandInLine {
 public:
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TPoints Points;
  std::uint32_t LineColor = 0;

 private:
  bool FVisible = true;
};

class TStandInPanel : public QWidget {
  Q_OBJECT
 public:
  TStandInPanel(QWidget* Host, const std::array<std::unique_ptr<TStandInLine>, CycleCount>& Lines,
                const std::string& Caption);
  void Redraw() { update(); }
  double X1 = 30;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const std::array<std::unique_ptr<TStandInLine>, CycleCount>& FLines;
  const std::string& FCaption;
};

class TChartStandIn {
 public:
  explicit TChartStandIn(QWidget* Host);
  ~TChartStandIn();

  void Compute(std::int32_t BornYear, std::int32_t BornMonth, std::int32_t BornDay, std::int32_t WinYear,
               std::int32_t WinMonth, std::int32_t WinDay, std::int32_t Period, std::int32_t SelYear,
               std::int32_t SelMonth, std::int32_t SelDay);
  void SetCaption(const std::string& Text) { Caption = Text; }

  std::array<std::unique_ptr<TStandInLine>, CycleCount> LineStore;
  std::array<TStandInLine*, CycleCount> Lines{};
  std::string Caption;
  TStandInPanel* Panel = nullptr;  // a child of the host, destroyed with the chart
};

}  // namespace quellix
