#pragma once
// An output device that records every call, for comparing drawers' geometry
// call by call.
//
// Each call becomes one TCall: the operation name as declared on TBaseOutput
// ("MoveTo", "SetPenColor", "GetPenColor", "TextOut", ...), its integer
// arguments in declaration order and, for text operations, the text.
// Rectangles are four arguments Left, Top, Right, Bottom; colours are their
// 32-bit value; SetFont records name as Text and Args {size, style, colour}.
//
// Text metrics rule (fixed, independent of any font):
//   TextWidth(s)  = CharWidth  * number of UTF-8 code points in s  (CharWidth 6)
//   TextHeight(s) = LineHeight                                      (LineHeight 13)
// Both can be changed per instance.
//
// State follows the base device: setters store what they are given, getters
// answer it (GetPenColor returns the last SetPenColor). GetFont returns the
// recorder's own font (not null), which SetFont overwrites. No canvas brush
// rules are applied. OutputRect is recorded nowhere: drawers see it only
// through RectWidth and RectHeight.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "plot/uoutput_base.h"

namespace quellix::testing {

struct TCall {
  std::string Op;
  std::vector<std::int64_t> Args;
  std::string Text;

  // "LineTo(10,20)", "TextOut(5,7,\"0.25\")", "SetPenColor(0x0000FF)": colours in hex.
  std::string ToString() const;
  friend bool operator==(const TCall&, const TCall&) = default;
};

class TRecordingOutput : public TBaseOutput {
 public:
  TRecordingOutput(std::int32_t Width = 640, std::int32_t Height = 480) : TBaseOutput(Width, Height) {}

  TColor GetBrushColor() override;
  void SetBrushColor(TColor Color) override;
  TColor GetPenColor() override;
  void SetPenColor(TColor Color) override;
  TFont* GetFont() override;
  void SetFont(const TFont& Font) override;
  void SetBrushStyle(TBrushStyle Style) override;
  void SetPenStyle(std::int32_t Style) override;
  void MoveTo(std::int32_t X, std::int32_t Y) override;
  void LineTo(std::int32_t X, std::int32_t Y) override;
  void SetSize(std::uint16_t Width, std::uint16_t Height) override;
  void Clear() override;
  void CopyTo(const TRect& R, TCanvas* Dest, std::int32_t SrcX, std::int32_t SrcY) override;
  void CopyFrom(const TRect& R, TBaseOutput* Source, std::int32_t SrcX, std::int32_t SrcY) override;
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
           std::int32_t Y3, std::int32_t X4, std::int32_t Y4) override;
  void Triangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                std::int32_t Y3) override;
  void FillTriangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3) override;
  std::int32_t TextWidth(const std::string& Text) override;
  std::int32_t TextHeight(const std::string& Text) override;
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) override;
  void FillRect(const TRect& R, TColor Color) override;

  // Every call so far, in order.
  std::vector<TCall> Calls;
  std::int32_t CharWidth = 6;
  std::int32_t LineHeight = 13;

  // The calls whose operation is one of Ops, in order.
  std::vector<TCall> Only(std::initializer_list<std::string_view> Ops) const;
  // All calls except those whose operation is one of Ops.
  std::vector<TCall> Except(std::initializer_list<std::string_view> Ops) const;
  // The calls that put something on the device: MoveTo, LineTo, Ellipse, Arc,
  // Triangle, FillTriangle, FillRect, TextOut, Clear.
  std::vector<TCall> Drawing() const;
  // ToString of each call of Only(Ops); all calls when Ops is empty.
  std::vector<std::string> Log(std::initializer_list<std::string_view> Ops = {}) const;
  // Number of calls of one operation.
  std::size_t CountOf(std::string_view Op) const;
  // Texts of every TextOut, in order.
  std::vector<std::string> Texts() const;
  void ClearCalls() { Calls.clear(); }

 private:
  void Record(std::string Op, std::vector<std::int64_t> Args, std::string Text = {});
  TFont FFont;
};

// ToString of every call, for comparing lists of calls in one expectation.
std::vector<std::string> ToStrings(const std::vector<TCall>& Calls);

}  // namespace quellix::testing
