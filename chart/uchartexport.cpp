#include "chart/uchartexport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QFile>
#include <QSvgGenerator>
#include <memory>

#include "platform/canvas.h"
#include "platform/outfile.h"
#include "plot/uotherpanels.h"
#include "plot/uoutput_canvas.h"

namespace quellix {

namespace {

constexpr int kJpegQuality = 95;
const char* const kTitle = "Biorhythm chart";

// The panel's own render pass (mapping from the world window and the area,
// clearing, the current layer), reached from outside the panel.
struct TPanelRender : TDPanel {
  using TRender = void (TDPanel::*)(TBaseOutput*, std::int32_t, std::int32_t, bool);
  static TRender Fn() { return &TPanelRender::Render; }
};

}  // namespace

const char* ChartFileSuffix(TChartFileFormat Format) {
  switch (Format) {
    case TChartFileFormat::Png:
      return "png";
    case TChartFileFormat::Bmp:
      return "bmp";
    case TChartFileFormat::Jpg:
      return "jpg";
    case TChartFileFormat::Svg:
      return "svg";
    case TChartFileFormat::Pdf:
      return "pdf";
  }
  return "png";
}

bool ChartFileFormatOf(const QString& Suffix, TChartFileFormat& Format) {
  const QString s = Suffix.toLower();
  for (TChartFileFormat f : {TChartFileFormat::Png, TChartFileFormat::Bmp, TChartFileFormat::Jpg,
                             TChartFileFormat::Svg, TChartFileFormat::Pdf})
    if (s == ChartFileSuffix(f)) {
      Format = f;
      return true;
    }
  if (s == "jpeg") {
    Format = TChartFileFormat::Jpg;
    return true;
  }
  return false;
}

void PaintChart(TMainBio& Chart, TBaseOutput& Out, std::int32_t Width, std::int32_t Height, bool BW) {
  TStdPanel& panel = *Chart.Panel;
  TGColl& coll = panel.DrawerList();
  const TMapping mapping = coll.FMapping;
  TBaseOutput* const output = coll.FOutput;
  const bool bw = panel.BWColors(), collBW = coll.FBWColors, top = coll.TopLayer();
  if (const TFont* f = panel.BitmapOutput().GetFont()) Out.SetFont(*f);
  Out.OutputRect = Rect(0, 0, Width, Height);
  panel.SetBWColors(BW);
  coll.SetTopLayer(false);
  (panel.*TPanelRender::Fn())(&Out, Width, Height, false);
  // The top layer holds only the panel's own axes, hidden in the chart.
  coll.SetTopLayer(true);
  (panel.*TPanelRender::Fn())(&Out, Width, Height, true);
  panel.SetBWColors(bw);
  coll.SetTopLayer(top);
  coll.FMapping = mapping;
  coll.FOutput = output;
  coll.FBWColors = collBW;
  panel.Redraw();
}

namespace {

bool WriteVector(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                 std::int32_t Height, bool BW, std::string& Error) {
  std::unique_ptr<QPaintDevice> device;
  if (Format == TChartFileFormat::Svg) {
    auto svg = std::make_unique<QSvgGenerator>();
    svg->setOutputDevice(&Device);
    svg->setSize(QSize(Width, Height));
    svg->setViewBox(QRect(0, 0, Width, Height));
    svg->setResolution(kChartDpi);
    svg->setTitle(kTitle);
    device = std::move(svg);
  } else {
    auto pdf = std::make_unique<QPdfWriter>(&Device);
    pdf->setResolution(kChartDpi);
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setPageSize(QPageSize(QSizeF(Width * 72.0 / kChartDpi, Height * 72.0 / kChartDpi), QPageSize::Point,
                               QString(), QPageSize::ExactMatch));
    pdf->setTitle(kTitle);
    pdf->setCreator("Quellix");
    device = std::move(pdf);
  }
  TCanvas canvas(device.get());
  if (!canvas.Painter() || !canvas.Painter()->isActive()) {
    Error =
        Device.errorString().isEmpty() ? "the file cannot be written" : Device.errorString().toStdString();
    return false;
  }
  TCanvasOutput out(&canvas, Width, Height);
  PaintChart(Chart, out, Width, Height, BW);
  canvas.SetDevice(nullptr);  // finishes the file
  return true;
}

bool WriteRaster(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                 std::int32_t Height, bool BW, std::string& Error) {
  TBitmapOutput out(Width, Height);
  PaintChart(Chart, out, Width, Height, BW);
  const QImage& image = out.Bitmap()->Image();
  const QByteArray format = QByteArray(ChartFileSuffix(Format)).toUpper();
  QImageWriter writer(&Device, format);
  if (Format == TChartFileFormat::Jpg) writer.setQuality(kJpegQuality);
  if (writer.write(image)) return true;
  Error = writer.errorString().toStdString();
  return false;
}

}  // namespace

bool WriteChart(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                std::int32_t Height, bool BW, std::string& Error) {
  if (Width <= 0 || Height <= 0) {
    Error = "the chart has no size";
    return false;
  }
  const bool vector = Format == TChartFileFormat::Svg || Format == TChartFileFormat::Pdf;
  return vector ? WriteVector(Chart, Format, Device, Width, Height, BW, Error)
                : WriteRaster(Chart, Format, Device, Width, Height, BW, Error);
}

bool WriteWholeFile(const QString& Path, const QByteArray& Data, std::string& Error) {
  // The writers of pictures do not all notice a short write (a full disk),
  // so the bytes are made first and written here.
  try {
    WriteOutputFile(QFile::encodeName(Path).toStdString(), Data.constData(), static_cast<std::size_t>(Data.size()));
  } catch (const std::exception& e) {
    Error = e.what();
    return false;
  }
  return true;
}

bool WriteChartFile(TMainBio& Chart, TChartFileFormat Format, const QString& Path, std::int32_t Width,
                    std::int32_t Height, bool BW, std::string& Error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  return WriteChart(Chart, Format, buffer, Width, Height, BW, Error) &&
         WriteWholeFile(Path, buffer.data(), Error);
}

}  // namespace quellix
