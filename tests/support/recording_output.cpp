/*
 * Logs the drawing calls made on it instead of painting. Each override passes its name and
 * arguments to Record, which appends a TCall to Calls; setters then hand the value to the base
 * device or FFont, so that a later getter answers it. Text sizes come from CharWidth and
 * LineHeight, not from a font. Tests read the log through filters that compare operation names and
 * return copies, or as strings made by TCall::ToString.
 */
#include "tests/support/recording_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/textutil.h"

namespace quellix::testing {

namespace {
// Positions of arguments that are colours, per operation.
bool IsColorArg(std::string_view Op, std::size_t Index, std::size_t Count) {
  if (Op == "SetPenColor" || Op == "SetBrushColor" || Op == "GetPenColor" || Op == "GetBrushColor")
    return Index == 0;
  // Arguments 0 to 3 are the sides of the rectangle.
  if (Op == "FillRect") return Index == 4;
  // Size and style come first and print as plain numbers.
  if (Op == "SetFont") return Index == 2 && Count == 3;
  return false;
}

}  // namespace

std::string TCall::ToString() const {
  std::string s = Op + "(";
  for (std::size_t i = 0; i < Args.size(); ++i) {
    if (i) s += ",";
    if (IsColorArg(Op, i, Args.size())) {
      char buf[24];
      // Six digits hold a plain colour, so 255 prints as 0x0000FF; a value with higher bits set
      // gets eight, so 0x1000000 prints as 0x01000000.
      std::snprintf(buf, sizeof buf, Args[i] > 0xFFFFFF ? "0x%08llX" : "0x%06llX",
                    static_cast<unsigned long long>(Args[i]));
      s += buf;
    } else {
      s += std::to_string(Args[i]);
    }
  }
  // Text operations show their text even when it is empty, as in TextOut(5,7,""), so that an empty
  // label can be seen in the log.
  if (!Text.empty() || Op == "TextOut" || Op == "TextWidth" || Op == "TextHeight" || Op == "SetFont") {
    // TextWidth and TextHeight have no numbers, so no comma leads their text.
    if (!Args.empty()) s += ",";
    s += "\"" + Text + "\"";
  }
  return s + ")";
}

std::vector<std::string> ToStrings(const std::vector<TCall>& Calls) {
  std::vector<std::string> out;
  out.reserve(Calls.size());
  for (const TCall& c : Calls) out.push_back(c.ToString());
  return out;
}

void TRecordingOutput::Record(std::string Op, std::vector<std::int64_t> Args, std::string Text) {
  Calls.push_back(TCall{std::move(Op), std::move(Args), std::move(Text)});
}

TColor TRecordingOutput::GetBrushColor() {
  Record("GetBrushColor", {});
  return FBrushColor;
}
void TRecordingOutput::SetBrushColor(TColor Color) {
  Record("SetBrushColor", {Color});
  TBaseOutput::SetBrushColor(Color);
}
TColor TRecordingOutput::GetPenColor() {
  Record("GetPenColor", {});
  return FPenColor;
}
void TRecordingOutput::SetPenColor(TColor Color) {
  Record("SetPenColor", {Color});
  TBaseOutput::SetPenColor(Color);
}
TFont* TRecordingOutput::GetFont() {
  Record("GetFont", {});
  // The caller gets the recorder's own font: changes made through the pointer are kept but not
  // recorded.
  return &FFont;
}
void TRecordingOutput::SetFont(const TFont& Font) {
  Record("SetFont", {Font.Size(), Font.Style(), Font.Color()}, Font.Name());
  FFont.Assign(Font);
}
void TRecordingOutput::SetBrushStyle(TBrushStyle Style) {
  Record("SetBrushStyle", {Style});
  TBaseOutput::SetBrushStyle(Style);
}
void TRecordingOutput::SetPenStyle(std::int32_t Style) {
  Record("SetPenStyle", {Style});
  TBaseOutput::SetPenStyle(Style);
}
void TRecordingOutput::MoveTo(std::int32_t X, std::int32_t Y) { Record("MoveTo", {X, Y}); }
void TRecordingOutput::LineTo(std::int32_t X, std::int32_t Y) { Record("LineTo", {X, Y}); }
void TRecordingOutput::SetSize(std::uint16_t Width, std::uint16_t Height) {
  Record("SetSize", {Width, Height});
  TBaseOutput::SetSize(Width, Height);
}
void TRecordingOutput::Clear() { Record("Clear", {}); }
// The canvas is not recorded and nothing is copied, so calls that differ only in their target
// compare equal.
void TRecordingOutput::CopyTo(const TRect& R, TCanvas*, std::int32_t SrcX, std::int32_t SrcY) {
  Record("CopyTo", {R.Left, R.Top, R.Right, R.Bottom, SrcX, SrcY});
}
void TRecordingOutput::CopyFrom(const TRect& R, TBaseOutput*, std::int32_t SrcX, std::int32_t SrcY) {
  Record("CopyFrom", {R.Left, R.Top, R.Right, R.Bottom, SrcX, SrcY});
}
void TRecordingOutput::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  Record("Ellipse", {X1, Y1, X2, Y2});
}
void TRecordingOutput::Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                           std::int32_t X3, std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  Record("Arc", {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
}
void TRecordingOutput::Triangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                std::int32_t X3, std::int32_t Y3) {
  Record("Triangle", {X1, Y1, X2, Y2, X3, Y3});
}
void TRecordingOutput::FillTriangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                    std::int32_t X3, std::int32_t Y3) {
  Record("FillTriangle", {X1, Y1, X2, Y2, X3, Y3});
}
std::int32_t TRecordingOutput::TextWidth(const std::string& Text) {
  Record("TextWidth", {}, Text);
  // Counts code points, not bytes: with the default CharWidth of 6, "0.25" is 24 wide, and a
  // two-byte letter adds 6.
  return CharWidth * static_cast<std::int32_t>(CodePoints(Text));
}
std::int32_t TRecordingOutput::TextHeight(const std::string& Text) {
  Record("TextHeight", {}, Text);
  return LineHeight;
}
void TRecordingOutput::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  Record("TextOut", {X, Y}, Text);
}
void TRecordingOutput::FillRect(const TRect& R, TColor Color) {
  Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom, Color});
}

std::vector<TCall> TRecordingOutput::Only(std::initializer_list<std::string_view> Ops) const {
  std::vector<TCall> out;
  for (const TCall& c : Calls)
    if (std::find(Ops.begin(), Ops.end(), c.Op) != Ops.end()) out.push_back(c);
  return out;
}

std::vector<TCall> TRecordingOutput::Except(std::initializer_list<std::string_view> Ops) const {
  std::vector<TCall> out;
  for (const TCall& c : Calls)
    if (std::find(Ops.begin(), Ops.end(), c.Op) == Ops.end()) out.push_back(c);
  return out;
}

// Leaves out setters, getters, text measuring and the copy operations, so two drawers can be
// compared by what they draw alone.
std::vector<TCall> TRecordingOutput::Drawing() const {
  return Only(
      {"MoveTo", "LineTo", "Ellipse", "Arc", "Triangle", "FillTriangle", "FillRect", "TextOut", "Clear"});
}

std::vector<std::string> TRecordingOutput::Log(std::initializer_list<std::string_view> Ops) const {
  // An empty Ops stands for all calls here, where Only would return none.
  return ToStrings(Ops.size() == 0 ? Calls : Only(Ops));
}

// Names are compared exactly, so a misspelt Op gives 0 rather than an error.
std::size_t TRecordingOutput::CountOf(std::string_view Op) const {
  return static_cast<std::size_t>(
      std::count_if(Calls.begin(), Calls.end(), [&](const TCall& c) { return c.Op == Op; }));
}

std::vector<std::string> TRecordingOutput::Texts() const {
  std::vector<std::string> out;
  // Texts that were only measured stay out.
  for (const TCall& c : Calls)
    if (c.Op == "TextOut") out.push_back(c.Text);
  return out;
}

}  // namespace quellix::testing
