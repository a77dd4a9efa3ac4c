#include "chart/uchartexport.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <memory>

#include "platform/canvas.h"
#include "platform/outfile.h"
#include "plot/uotherpanels.h"
#include "plot/uoutput_canvas.h"

namespace quellix {

namespace {

constexpr int kJpegQuality = 95;

// The panel's own render pass (mapping from the world window and the area,
// clearing, the current layer), reached from outside the panel.
struct TPanelRender : TDPanel {
  using TRender = void (TDPanel::*)(TBaseOutput*, std::int32_t, std::int32_t, bool);
  // Naming Render through the derived struct satisfies protected access, while the pointer is
  // typed on TDPanel and so can be called on a panel that is not a TPanelRender.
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
  // Reached only by a value outside the enumeration.
  return "png";
}

bool ChartFileFormatOf(const QString& Suffix, TChartFileFormat& Format) {
  const QString s = Suffix.toLower();
  for (TChartFileFormat f : {TChartFileFormat::Png, TChartFileFormat::Bmp, TChartFileFormat::Jpg,
                             TChartFileFormat::Svg, TChartFileFormat::Pdf})
    if (s == ChartFileSuffix(f)) {
      // Format is written only on a match, so the caller's value survives a false result.
      Format = f;
      return true;
    }
  // A second spelling that ChartFileSuffix does not give, so the loop above cannot find it.
  if (s == "jpeg") {
    Format = TChartFileFormat::Jpg;
    return true;
  }
  return false;
}

void PaintChart(TMainBio& Chart, TBaseOutput& Out, std::int32_t Width, std::int32_t Height, bool BW) {
  TStdPanel& panel = *Chart.Panel;
  TGColl& coll = panel.DrawerList();
  // A copy, taken with the rest of the state before the first change below.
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
  // The collection's fields follow the panel's setters, so the saved values are the ones that
  // stay, and all are back before Redraw.
  coll.FMapping = mapping;
  // Both writers here pass a local output, so the collection must not keep pointing to it.
  coll.FOutput = output;
  coll.FBWColors = collBW;
  panel.Redraw();
}

namespace {

// The family fontconfig gives for Family: the one Qt lays the text out with.
QString ResolvedFamily(const QString& Family) {
  static QHash<QString, QString> known;
  auto it = known.find(Family);
  if (it == known.end()) {
    QFont f(Family);
    it = known.insert(Family, QFontInfo(f).family());
  }
  return *it;
}

}  // namespace

QByteArray PortableSvg(const QByteArray& Svg, std::int32_t Width, std::int32_t Height) {
  QString s = QString::fromUtf8(Svg);
  // The size in pixels: millimetres at 96 dpi round to a pixel more in readers.
  static const QRegularExpression size(R"re(<svg width="[^"]*" height="[^"]*")re");
  s.replace(size, QString(R"re(<svg width="%1px" height="%2px")re").arg(Width).arg(Height));
  // The family Qt laid the text out with, then the generic one, in place of
  // the name asked for, which another reader would match to another face.
  static const QRegularExpression family(R"re(font-family="([^"]*)")re");
  QString out;
  out.reserve(s.size());
  qsizetype from = 0;
  for (auto it = family.globalMatch(s); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(s).mid(from, m.capturedStart() - from);
    out += QString(R"re(font-family="'%1', sans-serif")re").arg(ResolvedFamily(m.captured(1)));
    from = m.capturedEnd();
  }
  out += QStringView(s).mid(from);
  // Qt writes each script run of a text as a <text> of its own at its own x;
  // laid out anew by a reader, runs overlap or leave gaps. Runs that follow
  // each other on one baseline in one style become one <text>.
  static const QRegularExpression runs(
      R"re(<text ([^>]*?) x="([^"]*)" y="([^"]*)"([^>]*)>([^<]*)</text>\s*<text \1 x="[^"]*" y="\3"\4>([^<]*)</text>)re");
  for (;;) {
    const QString joined = QString(out).replace(runs, R"re(<text \1 x="\2" y="\3"\4>\5\6</text>)re");
    if (joined == out) break;
    out = joined;
  }
  return out.toUtf8();
}

namespace {

bool WriteVector(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                 std::int32_t Height, bool BW, std::string& Error) {
  std::unique_ptr<QPaintDevice> device;
  QBuffer svgBytes;
  if (Format == TChartFileFormat::Svg) {
    svgBytes.open(QIODevice::WriteOnly);
    auto svg = std::make_unique<QSvgGenerator>();
    svg->setOutputDevice(&svgBytes);
    svg->setSize(QSize(Width, Height));
    svg->setViewBox(QRect(0, 0, Width, Height));
    svg->setResolution(kChartDpi);
    svg->setTitle(kChartTitle);
    device = std::move(svg);
  } else {
    auto pdf = std::make_unique<QPdfWriter>(&Device);
    pdf->setResolution(kChartDpi);
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setPageSize(QPageSize(QSizeF(Width * 72.0 / kChartDpi, Height * 72.0 / kChartDpi), QPageSize::Point,
                               QString(), QPageSize::ExactMatch));
    pdf->setTitle(kChartTitle);
    pdf->setCreator(kChartCreator);
    device = std::move(pdf);
  }
  TCanvas canvas(device.get());
  if (!canvas.Painter() || !canvas.Painter()->isActive()) {
    Error =
        Device.errorString().isEmpty() ? "the file cannot be written" : Device.errorString().toStdString();
    return false;
  }
  // Lines one pixel of the chart wide (0.75 pt in a PDF), as printed, not
  // hairlines whose width each reader and device picks.
  if (Format == TChartFileFormat::Pdf) canvas.SetLineWidth(1);
  TCanvasOutput out(&canvas, Width, Height);
  PaintChart(Chart, out, Width, Height, BW);
  canvas.SetDevice(nullptr);  // finishes the file
  if (Format == TChartFileFormat::Svg) {
    const QByteArray bytes = PortableSvg(svgBytes.data(), Width, Height);
    if (Device.write(bytes) != bytes.size()) {
      Error = Device.errorString().isEmpty() ? "the file cannot be written" : Device.errorString().toStdString();
      return false;
    }
  }
  return true;
}

bool WriteRaster(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                 std::int32_t Height, bool BW, std::string& Error) {
  TBitmapOutput out(Width, Height);
  PaintChart(Chart, out, Width, Height, BW);
  // A reference into the bitmap of out, which therefore has to live until the picture is written.
  const QImage& image = out.Bitmap()->Image();
  const QByteArray format = QByteArray(ChartFileSuffix(Format)).toUpper();
  // The format is named because the device need not have a file name to tell it from.
  QImageWriter writer(&Device, format);
  if (Format == TChartFileFormat::Jpg) writer.setQuality(kJpegQuality);
  if (writer.write(image)) return true;
  Error = writer.errorString().toStdString();
  return false;
}

}  // namespace

bool WriteChart(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                std::int32_t Height, bool BW, std::string& Error) {
  // Refused before any output is made, so Device gets no bytes.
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
  // The second call runs only if the picture was made, so a failed drawing does not touch the file
  // at Path.
  return WriteChart(Chart, Format, buffer, Width, Height, BW, Error) &&
         WriteWholeFile(Path, buffer.data(), Error);
}

}  // namespace quellix
