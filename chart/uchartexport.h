#pragma once
// The chart drawn once more away from its window: through any output device
// at any size (a printed page, a vector file), and written as a picture file
// in one of five formats. The program's Save As and the quellix-chart tool
// both write their files here.
//
//   std::string error;
//   if (!WriteChartFile(chart, TChartFileFormat::Svg, "chart.svg", 640, 440, false, error)) ...

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <string>

#include "chart/ubdrawer.h"

namespace quellix {

// One chart pixel is 1/96 inch in vector files and on paper.
inline constexpr int kChartDpi = 96;
// Title and creator of every chart file and printed chart that can carry them.
inline constexpr const char* kChartTitle = "Biorhythm chart";
inline constexpr const char* kChartCreator = "Quellix";

class TBaseOutput;

enum class TChartFileFormat { Png, Bmp, Jpg, Svg, Pdf };

// The file name suffix of a format, lower case without the dot: "png" ...
const char* ChartFileSuffix(TChartFileFormat Format);
// The format a suffix names, in any case ("jpeg" too); false for any other.
bool ChartFileFormatOf(const QString& Suffix, TChartFileFormat& Format);

// Paints the chart's drawers through Out over an area of Width x Height
// pixels as the panel paints its own picture: the area cleared in the
// panel's colour, then axes, lines and legend with the chart's world window,
// in black and white when BW is set. Out starts from the font the panel's
// last paint left, as a repaint would. The panel keeps its own mapping and
// mode, and is repainted afterwards so that its drawers are its own again.
void PaintChart(TMainBio& Chart, TBaseOutput& Out, std::int32_t Width, std::int32_t Height, bool BW);

// Writes the chart, Width x Height pixels, as a file of the format to Device
// (open for writing). Raster pictures are painted into a bitmap; SVG and PDF
// repaint the drawers as vectors, one chart pixel being 1/96 inch. False
// with a reason in Error when the device cannot take it.
bool WriteChart(TMainBio& Chart, TChartFileFormat Format, QIODevice& Device, std::int32_t Width,
                std::int32_t Height, bool BW, std::string& Error);

// The SVG Qt wrote for a Width x Height chart, made to show alike in other
// readers: its size in pixels, each font family the one the text was laid
// out with followed by sans-serif, and each text whole in one <text>.
QByteArray PortableSvg(const QByteArray& Svg, std::int32_t Width, std::int32_t Height);

// Writes Data as the file Path: into a temporary file beside it that
// replaces the file only once every byte is written, so that a failure (a
// read-only folder, a full disk) leaves an existing file as it was. False
// with the reason.
bool WriteWholeFile(const QString& Path, const QByteArray& Data, std::string& Error);

// WriteChart to a file, in the same safe way.
bool WriteChartFile(TMainBio& Chart, TChartFileFormat Format, const QString& Path, std::int32_t Width,
                    std::int32_t Height, bool BW, std::string& Error);

}  // namespace quellix
