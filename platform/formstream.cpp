/*
 * Turns components into an indented text form and back, in two layers that meet in TFormObject
 * blocks. TLexer and TParser build blocks from text, and FormatObject writes blocks as text. Above
 * them, WriteObject and TFormLoader move values between blocks and components, using the property
 * functions of a process-wide class registry and, for properties a component defines itself,
 * TWriter and TReader. The registry has to hold the root's class before a form is written or read.
 * Loading parses the whole text, then creates and fills the components, and runs Loaded last.
 */
#include "platform/formstream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/textutil.h"

namespace quellix {

namespace {

// The root block has depth 1, so 32 levels are read and a 33rd raises EFormError. This bounds the
// recursion of TParser::Object.
constexpr int MaxDepth = 32;  // nesting of object blocks

// Plain ASCII ranges keep the syntax independent of the C locale; bytes above 127 are no letters
// and can occur only inside quoted strings.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Stricter than the lexer's tkIdent, which may contain dots: Font.Name is one token there but no
// identifier here.
bool IsIdent(std::string_view s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  for (char c : s)
    if (!IsIdentChar(c)) return false;
  return true;
}

std::string LinePrefix(int Line) { return "Line " + std::to_string(Line) + ": "; }

// ---- tokens ---------------------------------------------------------------

struct TToken {
  enum TKind { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkSymbol };
  TKind Kind = tkEnd;
  std::string Text;  // identifier, string contents, or the symbol
  std::int64_t Integer = 0;
  double Float = 0;
  int Line = 1;
};

// Keeps only a view, so the text must outlive the lexer; tokens own copies of their text.
class TLexer {
 public:
  explicit TLexer(std::string_view Text) : FText(Text) {}

  // Skips blanks first, so a token's Line is the line it starts on. At the end of the text each
  // further call returns tkEnd again.
  TToken Next() {
    SkipBlanks();
    TToken t;
    t.Line = FLine;
    if (FPos >= FText.size()) return t;
    char c = FText[FPos];
    if (IsIdentStart(c)) {
      // A dot is taken only when a letter or underscore follows. "Font." therefore ends the token
      // at "Font", and the dot left over raises "Invalid character" on the next call.
      std::size_t start = FPos;
      // Dotted names (Font.Name) are one identifier.
      while (FPos < FText.size() &&
             (IsIdentChar(FText[FPos]) ||
              (FText[FPos] == '.' && FPos + 1 < FText.size() && IsIdentStart(FText[FPos + 1]))))
        ++FPos;
      t.Kind = TToken::tkIdent;
      t.Text = std::string(FText.substr(start, FPos - start));
      return t;
    }
    if (IsDigit(c) || c == '-' || c == '+' || c == '$') return Number(t);
    if (c == '\'' || c == '#') return String(t);
    if (c == ':' || c == '=' || c == '(' || c == ')') {
      ++FPos;
      t.Kind = TToken::tkSymbol;
      t.Text = std::string(1, c);
      return t;
    }
    Fail("Invalid character");
  }

  int Line() const { return FLine; }

 private:
  [[noreturn]] void Fail(const std::string& What) const { throw EFormError(LinePrefix(FLine) + What); }

  // The one place that counts lines. That is enough because no token spans a line break: a string
  // that meets one raises an error.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        break;
      }
      ++FPos;
    }
  }

  // Reads $hex, integers and reals. A point or an exponent makes a real: 7 is an integer, while
  // 7.0 and 7e3 are reals.
  TToken Number(TToken& t) {
    std::size_t start = FPos;
    if (FText[FPos] == '$') {
      ++FPos;
      std::size_t digits = FPos;
      while (FPos < FText.size() && IsHex(FText[FPos])) ++FPos;
      if (FPos == digits) Fail("Invalid number");
      std::uint64_t v = 0;
      auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, v, 16);
      // Parsed unsigned, then limited to the signed range: $FFFFFFFF gives 4294967295, whereas
      // $FFFFFFFFFFFFFFFF is refused instead of turning into -1.
      if (r.ec != std::errc() || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        Fail("Number out of range");
      t.Kind = TToken::tkInteger;
      t.Integer = static_cast<std::int64_t>(v);
      CheckEndOfNumber();
      return t;
    }
    if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
    std::size_t digits = FPos;
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    if (FPos == digits) Fail("Invalid number");
    bool real = false;
    // The point belongs to the number only with a digit after it. For "1." it stays unread and
    // CheckEndOfNumber refuses the text.
    if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
      real = true;
      ++FPos;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      // Looks ahead past an optional sign, since an exponent needs at least one digit: "1e+" is an
      // error, not the number 1 followed by something else.
      std::size_t e = FPos + 1;
      if (e < FText.size() && (FText[e] == '+' || FText[e] == '-')) ++e;
      if (e >= FText.size() || !IsDigit(FText[e])) Fail("Invalid number");
      FPos = e;
      while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
      real = true;
    }
    CheckEndOfNumber();
    // from_chars takes no leading '+'.
    std::size_t from = (FText[start] == '+') ? start + 1 : start;
    if (real) {
      double v = 0;
      auto r = std::from_chars(FText.data() + from, FText.data() + FPos, v);
      if (r.ec != std::errc() || !std::isfinite(v)) Fail("Number out of range");
      t.Kind = TToken::tkFloat;
      t.Float = v;
    } else {
      std::int64_t v = 0;
      auto r = std::from_chars(FText.data() + from, FText.data() + FPos, v);
      if (r.ec != std::errc()) Fail("Number out of range");
      t.Kind = TToken::tkInteger;
      t.Integer = v;
    }
    return t;
  }

  // Without this check "12abc" would split into a number and an identifier, and "1.2.3" would be
  // reported as a stray character.
  void CheckEndOfNumber() {
    if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.')) Fail("Invalid number");
  }

  // 'text' and #code pieces written next to each other make one string.
  TToken String(TToken& t) {
    // For example, 'A'#13'B' gives the three bytes A, 13, B. A blank ends the string, so 'A' 'B'
    // are two tokens, and in a list two items.
    t.Kind = TToken::tkString;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Fail("Unterminated string");
          char d = FText[FPos++];
          if (d == '\'') {
            // A doubled quote stands for one quote inside the string: 'it''s' gives it's. A single
            // quote closes the piece.
            if (FPos < FText.size() && FText[FPos] == '\'') {
              t.Text += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          t.Text += d;
        }
      } else if (c == '#') {
        ++FPos;
        std::size_t digits = FPos;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
        unsigned v = 0;
        auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, v);
        // Covers a # without digits as well as codes that do not fit one byte, such as #256.
        if (FPos == digits || r.ec != std::errc() || v > 255) Fail("Invalid character code");
        t.Text += static_cast<char>(v);
      } else {
        break;
      }
    }
    return t;
  }

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
};

// ---- parser ---------------------------------------------------------------

class TParser {
 public:
  // Loads the first token, so FTok is the next unread token from here on. Bad text at the very
  // start already throws from this constructor.
  explicit TParser(std::string_view Text) : FLexer(Text) { Advance(); }

  // A form is exactly one root block; anything but blanks after its closing 'end' is an error.
  TFormObject Form() {
    TFormObject root = Object(1);
    if (FTok.Kind != TToken::tkEnd) Fail("End of form expected");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& What) const { throw EFormError(LinePrefix(FTok.Line) + What); }
  void Advance() { FTok = FLexer.Next(); }
  // The lexer knows no keywords. The parser compares identifiers where a keyword may stand, so a
  // property named End or Object cannot be read.
  bool IsKeyword(std::string_view Word) const {
    return FTok.Kind == TToken::tkIdent && SameText(FTok.Text, Word);
  }
  bool IsSymbol(char c) const { return FTok.Kind == TToken::tkSymbol && FTok.Text[0] == c; }

  // Component and class names must be free of dots; property names are taken without this check
  // and may be dotted. What goes into the error message.
  std::string Ident(const char* What) {
    if (FTok.Kind != TToken::tkIdent || FTok.Text.find('.') != std::string::npos)
      Fail(std::string(What) + " expected");
    std::string s = FTok.Text;
    Advance();
    return s;
  }

  void Symbol(char c) {
    if (!IsSymbol(c)) Fail(std::string("'") + c + "' expected");
    Advance();
  }

  // Expects FTok on 'object' and leaves it on the token after the matching 'end'. Properties and
  // nested blocks may alternate in the text; they are stored in separate lists, each in text
  // order.
  TFormObject Object(int Depth) {
    if (Depth > MaxDepth) Fail("Objects nested too deeply");
    if (!IsKeyword("object")) Fail("'object' expected");
    TFormObject obj;
    obj.Line = FTok.Line;
    Advance();
    obj.Name = Ident("Component name");
    Symbol(':');
    obj.ClassName = Ident("Class name");
    for (;;) {
      if (IsKeyword("end")) {
        Advance();
        return obj;
      }
      if (IsKeyword("object")) {
        obj.Children.push_back(Object(Depth + 1));
        continue;
      }
      if (FTok.Kind != TToken::tkIdent)
        Fail(FTok.Kind == TToken::tkEnd ? "'end' expected" : "Property name expected");
      TFormProperty prop;
      prop.Name = FTok.Text;
      prop.Line = FTok.Line;
      Advance();
      Symbol('=');
      prop.Value = Value(true);
      obj.Properties.push_back(std::move(prop));
    }
  }

  // Expects FTok on the first token of the value and leaves it after the last one. List items are
  // read with ListAllowed false, so a list within a list is refused.
  TFormValue Value(bool ListAllowed) {
    TFormValue v;
    v.Line = FTok.Line;
    switch (FTok.Kind) {
      case TToken::tkInteger:
        v.Kind = TFormValue::vkInteger;
        v.Integer = FTok.Integer;
        break;
      case TToken::tkFloat:
        v.Kind = TFormValue::vkFloat;
        v.Float = FTok.Float;
        break;
      case TToken::tkString:
        v.Kind = TFormValue::vkString;
        v.Text = FTok.Text;
        break;
      case TToken::tkIdent:
        // Catches a missing value: in "Tag =" followed by "end", the keyword would otherwise be
        // taken as the value and the block would lose its end.
        if (SameText(FTok.Text, "object") || SameText(FTok.Text, "end")) Fail("Property value expected");
        v.Kind = TFormValue::vkIdent;
        v.Text = FTok.Text;
        break;
      case TToken::tkSymbol:
        if (!IsSymbol('(') || !ListAllowed) Fail("Property value expected");
        v.Kind = TFormValue::vkList;
        Advance();
        // Items are separated by blanks alone, and "()" gives an empty list. The loop stops on the
        // closing parenthesis, which the Advance below steps over.
        while (!IsSymbol(')')) {
          if (FTok.Kind == TToken::tkEnd) Fail("')' expected");
          v.Items.push_back(Value(false));
        }
        break;
      case TToken::tkEnd:
        Fail("Property value expected");
    }
    Advance();
    return v;
  }

  TLexer FLexer;
  TToken FTok;
};

// ---- formatter ------------------------------------------------------------

std::string QuoteString(std::string_view s) {
  // The reverse of TLexer::String. An empty text needs its quotes, since otherwise nothing would
  // stand after the equals sign.
  if (s.empty()) return "''";
  std::string out;
  bool open = false;
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // as unsigned values they stay inside the quotes.
    auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7F) {
      // Character codes stand outside the quotes, so an open piece is closed first. A, 13, 5
      // becomes 'A'#13'5'; the new quote keeps the digit 5 out of the code.
      if (open) out += '\'';
      open = false;
      out += '#';
      out += std::to_string(u);
    } else {
      if (!open) out += '\'';
      open = true;
      if (ch == '\'') out += '\'';
      out += ch;
    }
  }
  if (open) out += '\'';
  return out;
}

// The three names are identifiers in the text, and formvalue::ToFloat turns them back into the
// values.
std::string FormatFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "NegInf";
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that read back as the same double. It
  // writes no terminating zero, so the length comes from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // 7 becomes "7.0", so that the parser sees a real and not an integer. A text such as 1e+22
  // already shows it by its exponent.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string FormatScalar(const TFormValue& v) {
  switch (v.Kind) {
    case TFormValue::vkInteger:
      // Hex is only a wish: a value outside 0 … $FFFFFFFF does not fit the eight digits and is
      // written in decimal.
      if (v.Hex && v.Integer >= 0 && v.Integer <= 0xFFFFFFFF) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(v.Integer));
        return buf;
      }
      return std::to_string(v.Integer);
    case TFormValue::vkFloat:
      return FormatFloat(v.Float);
    case TFormValue::vkString:
      return QuoteString(v.Text);
    case TFormValue::vkIdent:
      // Identifiers are written without quotes, so a text with a blank or a dot in it has to be
      // stopped here.
      if (!IsIdent(v.Text)) throw EFormError("Invalid identifier value '" + v.Text + "'");
      return v.Text;
    case TFormValue::vkList:
      // FormatObject writes a property's own list itself, so a list arriving here is an item of
      // another list.
      break;
  }
  throw EFormError("Nested lists are not supported");
}

// Appends to out, two blanks of indentation for each level, with the properties ahead of the
// nested blocks. Names are checked because they are written unquoted.
void FormatObject(const TFormObject& obj, int depth, std::string& out) {
  if (!IsIdent(obj.Name)) throw EFormError("Invalid component name '" + obj.Name + "'");
  if (!IsIdent(obj.ClassName)) throw EFormError("Invalid class name '" + obj.ClassName + "'");
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + "object " + obj.Name + ": " + obj.ClassName + "\n";
  for (const TFormProperty& p : obj.Properties) {
    out += indent + "  " + p.Name + " = ";
    if (p.Value.Kind != TFormValue::vkList) {
      out += FormatScalar(p.Value);
    } else if (p.Value.Items.empty()) {
      out += "()";
    } else {
      out += "(";
      for (const TFormValue& item : p.Value.Items) out += "\n" + indent + "    " + FormatScalar(item);
      out += ")";
    }
    out += "\n";
  }
  for (const TFormObject& child : obj.Children) FormatObject(child, depth + 1, out);
  out += indent + "end\n";
}

// ---- class registry -------------------------------------------------------

// The component classes known to form streaming (not the settings store).
struct TClassRegistry {
  // Held by pointer so that the entries FindComponentClass hands out keep their address when the
  // vector grows.
  std::vector<std::unique_ptr<TComponentClass>> Classes;
};

// Built on first use, so classes can be registered even from static initializers of other source
// files.
TClassRegistry& ClassRegistry() {
  static TClassRegistry r;
  return r;
}

// The class's properties, those of its ancestors first.
std::vector<const TPropertyInfo*> AllProperties(const TComponentClass& Class) {
  // Walks from the class up to its oldest registered ancestor. The limit of 16 classes ends the
  // walk if parent names form a circle; a parent that is not registered ends it quietly.
  std::vector<const TComponentClass*> chain;
  for (const TComponentClass* c = &Class; c && chain.size() < 16; c = FindComponentClass(c->ParentName)) {
    chain.push_back(c);
    if (c->ParentName.empty()) break;
  }
  std::vector<const TPropertyInfo*> props;
  // Goes through the chain backwards, so ancestors come first. The pointers refer into the
  // registry entries and do not survive a new registration of the same class.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPropertyInfo& p : (*it)->Properties) props.push_back(&p);
  return props;
}

// ---- writing and reading components ---------------------------------------

TFormObject WriteObject(TComponent& C, const TComponentClass& Class) {
  TFormObject obj;
  obj.Name = C.Name();
  obj.ClassName = Class.Name;
  for (const TPropertyInfo* p : AllProperties(Class)) {
    // A property at its default is left out, so reading such a form leaves whatever value the
    // component has by then.
    if (p->IsDefault && p->IsDefault(C)) continue;
    obj.Properties.push_back({p->Name, p->Get(C), 0});
  }
  // The writer appends to obj itself, which puts the properties the component defines after the
  // published ones.
  TWriter writer(obj);
  C.DefineProperties(writer);
  return obj;
}

// Good for one read: FLoaded and FCreated record what that read touched and are not cleared.
class TFormLoader {
 public:
  explicit TFormLoader(TComponent& Root) : FRoot(Root) {}

  void Load(const TFormObject& Form) {
    const TComponentClass* cls = ComponentClassOf(FRoot);
    if (!cls) throw EFormError("Class of the root component is not registered");
    // Checked before the root is changed, so a form of another class leaves it as it was.
    if (!SameText(cls->Name, Form.ClassName))
      throw EFormError(LinePrefix(Form.Line) + "Class " + Form.ClassName + " does not match " + cls->Name);
    try {
      Begin(FRoot);
      FRoot.SetName(Form.Name);
      Apply(FRoot, *cls, Form);
      for (const TFormObject& child : Form.Children) Child(child);
    } catch (...) {
      // Components made by this read are destroyed, newest first.
      for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) {
        FLoaded.erase(std::find(FLoaded.begin(), FLoaded.end(), *it));
        delete *it;
      }
      // These only leave the loading state; Loaded is not called on them.
      for (TComponent* c : FLoaded) c->SetLoading(false);
      throw;
    }
    // Starts only after every block is read, because Loaded may look up components further down in
    // the text.
    for (std::size_t i = 0; i < FLoaded.size(); ++i) {
      try {
        FLoaded[i]->Loaded();
      } catch (...) {
        // A failing Loaded does not undo the read: the components stay, and those from the failing
        // one on, whose Loaded has not finished, leave the loading state here.
        for (std::size_t j = i; j < FLoaded.size(); ++j) FLoaded[j]->SetLoading(false);
        throw;
      }
    }
  }

 private:
  // Called before the component's properties are set. The order of these calls is the order in
  // which Loaded runs later.
  void Begin(TComponent& C) {
    C.SetLoading(true);
    FLoaded.push_back(&C);
  }

  void Child(const TFormObject& Obj) {
    TComponent* c = FRoot.FindComponent(Obj.Name);
    const TComponentClass* cls = nullptr;
    if (c) {
      // A component found by name is either one the root had before, which may be read into, or
      // one this text has already filled, which means the name occurs twice.
      if (std::find(FLoaded.begin(), FLoaded.end(), c) != FLoaded.end())
        throw EFormError(LinePrefix(Obj.Line) + "Duplicate component name " + Obj.Name);
      cls = ComponentClassOf(*c);
      if (!cls || !SameText(cls->Name, Obj.ClassName))
        throw EFormError(LinePrefix(Obj.Line) + "A component named " + Obj.Name + " already exists");
    } else {
      cls = FindComponentClass(Obj.ClassName);
      // A class registered without Create can serve as root or be read into an existing component,
      // but not be made from a block.
      if (!cls || !cls->Create)
        throw EFormError(LinePrefix(Obj.Line) + "Class " + Obj.ClassName + " not found");
      c = cls->Create(&FRoot);
      // Create may return a component that does not belong to the root yet. The root owns all
      // blocks, however deeply nested.
      if (c->Owner() != &FRoot) FRoot.InsertComponent(c);
      FCreated.push_back(c);
      c->SetName(Obj.Name);
    }
    Begin(*c);
    Apply(*c, *cls, Obj);
    // Nesting in the text only groups: these children also go to the root and not to this
    // component.
    for (const TFormObject& child : Obj.Children) Child(child);
  }

  void Apply(TComponent& C, const TComponentClass& Class, const TFormObject& Obj) {
    std::vector<const TPropertyInfo*> props = AllProperties(Class);
    for (const TFormProperty& prop : Obj.Properties) {
      // The loop below runs on after a match, so the last one wins. As ancestors come first, a
      // property declared again in a derived class takes precedence.
      const TPropertyInfo* info = nullptr;
      for (const TPropertyInfo* p : props)
        if (SameText(p->Name, prop.Name)) info = p;
      if (info) {
        try {
          info->Set(C, prop.Value);
        } catch (const EFormError& e) {
          throw EFormError(LinePrefix(prop.Line) + prop.Name + ": " + e.Message());
        }
        continue;
      }
      // Not published, so the component is asked: it offers all properties it defines, and the
      // reader reacts to the one with this name.
      TReader reader(FRoot, prop);
      C.DefineProperties(reader);
      if (!reader.Handled())
        throw EFormError(LinePrefix(prop.Line) + "Property " + prop.Name + " does not exist");
    }
  }

  TComponent& FRoot;
  std::vector<TComponent*> FLoaded;   // root first, then in stream order
  std::vector<TComponent*> FCreated;  // made by this read
};

}  // namespace

// ---- values -----------------------------------------------------------------

TFormValue TFormValue::MakeInteger(std::int64_t V) {
  TFormValue v;
  v.Kind = vkInteger;
  v.Integer = V;
  return v;
}

TFormValue TFormValue::MakeFloat(double V) {
  TFormValue v;
  v.Kind = vkFloat;
  v.Float = V;
  return v;
}

TFormValue TFormValue::MakeString(std::string V) {
  TFormValue v;
  v.Kind = vkString;
  v.Text = std::move(V);
  return v;
}

TFormValue TFormValue::MakeIdent(std::string V) {
  TFormValue v;
  v.Kind = vkIdent;
  // The text is not checked here; FormatScalar refuses one that is no identifier when the value is
  // written.
  v.Text = std::move(V);
  return v;
}

namespace formvalue {

// Only the identifiers count: the integer 1 and the quoted string 'True' are refused.
bool ToBoolean(const TFormValue& V) {
  if (V.Kind == TFormValue::vkIdent) {
    if (SameText(V.Text, "True")) return true;
    if (SameText(V.Text, "False")) return false;
  }
  throw EFormError("Invalid property value");
}

// Out-of-range values are refused and not clamped. $FFFFFFFF is 4294967295 and fails here,
// although ToColor takes it.
std::int32_t ToInt32(const TFormValue& V) {
  if (V.Kind != TFormValue::vkInteger || V.Integer < std::numeric_limits<std::int32_t>::min() ||
      V.Integer > std::numeric_limits<std::int32_t>::max())
    throw EFormError("Invalid property value");
  return static_cast<std::int32_t>(V.Integer);
}

double ToFloat(const TFormValue& V) {
  switch (V.Kind) {
    case TFormValue::vkFloat:
      return V.Float;
    // A whole number typed without a point, as in X0 = 0, is fine for a real property.
    case TFormValue::vkInteger:
      return static_cast<double>(V.Integer);
    case TFormValue::vkIdent:
      if (SameText(V.Text, "NaN")) return std::numeric_limits<double>::quiet_NaN();
      if (SameText(V.Text, "Inf")) return std::numeric_limits<double>::infinity();
      if (SameText(V.Text, "NegInf")) return -std::numeric_limits<double>::infinity();
      break;
    default:
      break;
  }
  throw EFormError("Invalid property value");
}

std::uint32_t ToColor(const TFormValue& V) {
  // Colours come as $BBGGRR hex or as signed or unsigned 32-bit decimals.
  if (V.Kind != TFormValue::vkInteger || V.Integer < std::numeric_limits<std::int32_t>::min() ||
      V.Integer > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
    throw EFormError("Invalid property value");
  // Negative decimals wrap to the same 32 bits: -1 becomes $FFFFFFFF and -16777216 becomes
  // $FF000000.
  return static_cast<std::uint32_t>(V.Integer);
}

// The result is the position in Names, which EnumProperty casts to the enumeration, so the order
// of Names must follow the enumeration's values.
std::size_t ToEnum(const TFormValue& V, const std::vector<std::string>& Names) {
  if (V.Kind == TFormValue::vkIdent)
    for (std::size_t i = 0; i < Names.size(); ++i)
      if (SameText(Names[i], V.Text)) return i;
  throw EFormError("Invalid property value");
}

TFormValue FromBoolean(bool V) { return TFormValue::MakeIdent(V ? "True" : "False"); }

TFormValue FromColor(std::uint32_t V) {
  TFormValue v = TFormValue::MakeInteger(V);
  v.Hex = true;
  return v;
}

}  // namespace formvalue

// ---- syntax -----------------------------------------------------------------

TFormObject ParseForm(std::string_view Text) { return TParser(Text).Form(); }

std::string FormatForm(const TFormObject& Form) {
  std::string out;
  FormatObject(Form, 0, out);
  return out;
}

// ---- writer -----------------------------------------------------------------

void TWriter::DefineProperty(std::string_view Name, const TReaderProc&, const TWriterProc& WriteData,
                             bool HasData) {
  // With nothing to write, the property does not appear in the form at all.
  if (!HasData || !WriteData) return;
  FValues.clear();
  FList.reset();
  WriteData(*this);
  if (FList) throw EFormError("List of " + std::string(Name) + " not ended");
  // A finished list counts as one value. Two WriteInteger calls outside a list make two and are
  // refused, since a property holds a single value.
  if (FValues.size() != 1) throw EFormError("Property " + std::string(Name) + " must write one value");
  FTarget.Properties.push_back({std::string(Name), std::move(FValues.front()), 0});
  FValues.clear();
}

// While a list is open, values become its items; otherwise they count as the property's own value.
void TWriter::Add(TFormValue Value) {
  if (FList)
    FList->Items.push_back(std::move(Value));
  else
    FValues.push_back(std::move(Value));
}

void TWriter::WriteListBegin() {
  if (FList) throw EFormError("Nested lists are not supported");
  FList.emplace();
  FList->Kind = TFormValue::vkList;
}

void TWriter::WriteListEnd() {
  if (!FList) throw EFormError("List end without list begin");
  FValues.push_back(std::move(*FList));
  // Moving from an optional leaves it engaged, so without this reset the list would still count as
  // open.
  FList.reset();
}

void TWriter::WriteString(std::string_view Value) { Add(TFormValue::MakeString(std::string(Value))); }
void TWriter::WriteInteger(std::int64_t Value) { Add(TFormValue::MakeInteger(Value)); }
void TWriter::WriteFloat(double Value) { Add(TFormValue::MakeFloat(Value)); }
void TWriter::WriteBoolean(bool Value) { Add(formvalue::FromBoolean(Value)); }
void TWriter::WriteIdent(std::string_view Value) { Add(TFormValue::MakeIdent(std::string(Value))); }

// ---- reader -----------------------------------------------------------------

TReader::TReader(TComponent& Root, const TFormProperty& Property) : FRoot(Root), FProperty(Property) {}

void TReader::DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  // ReadData runs only for the first definition whose name matches; later ones with the same name
  // are skipped.
  if (FHandled || !ReadData || !SameText(Name, FProperty.Name)) return;
  ReadData(*this);
  // The procedure must have taken the value and, for a list, closed it with ReadListEnd. Otherwise
  // part of the text would be dropped unnoticed.
  if (!FValueTaken || FInList) Fail("Invalid property value");
  FHandled = true;
}

// Reports the line of the property, even when the faulty list item stands on a later one.
void TReader::Fail(const std::string& What) const {
  throw EFormError(LinePrefix(FProperty.Line) + FProperty.Name + ": " + What);
}

// Takes the next list item, or outside a list the property's single value, which can be taken
// once. The reference points into the parsed form.
const TFormValue& TReader::Next(TFormValue::TKind Kind) {
  const TFormValue* v = nullptr;
  if (FInList) {
    if (FItem >= FProperty.Value.Items.size()) Fail("End of list reached");
    v = &FProperty.Value.Items[FItem++];
  } else {
    if (FValueTaken) Fail("No more values");
    FValueTaken = true;
    v = &FProperty.Value;
  }
  if (v->Kind != Kind) Fail("Invalid property value");
  return *v;
}

void TReader::ReadListBegin() {
  if (FInList || FValueTaken || FProperty.Value.Kind != TFormValue::vkList) Fail("List expected");
  // Marks the whole value as taken, so after ReadListEnd neither a second list nor a scalar can be
  // read.
  FValueTaken = true;
  FInList = true;
  FItem = 0;
}

// Also true outside a list, so a loop that runs until EndOfList stops there too.
bool TReader::EndOfList() const { return !FInList || FItem >= FProperty.Value.Items.size(); }

// Items left unread are an error, so a procedure has to read the list to its end.
void TReader::ReadListEnd() {
  if (!FInList || FItem < FProperty.Value.Items.size()) Fail("End of list expected");
  FInList = false;
}

std::string TReader::ReadString() { return Next(TFormValue::vkString).Text; }
std::int64_t TReader::ReadInteger() { return Next(TFormValue::vkInteger).Integer; }
std::string TReader::ReadIdent() { return Next(TFormValue::vkIdent).Text; }

double TReader::ReadFloat() {
  const TFormValue* v = nullptr;
  // Looks at the next value without taking it, because Next has to be told the kind. If none is
  // left, v stays null and the final Next raises the error.
  if (FInList ? FItem < FProperty.Value.Items.size() : !FValueTaken)
    v = FInList ? &FProperty.Value.Items[FItem] : &FProperty.Value;
  if (v && v->Kind == TFormValue::vkInteger) return static_cast<double>(Next(TFormValue::vkInteger).Integer);
  return Next(TFormValue::vkFloat).Float;
}

bool TReader::ReadBoolean() {
  const TFormValue& v = Next(TFormValue::vkIdent);
  // ToBoolean's message has neither line nor property name; Fail raises it anew with both.
  try {
    return formvalue::ToBoolean(v);
  } catch (const EFormError&) {
    Fail("Invalid property value");
  }
}

// ---- registry -------------------------------------------------------------------

void RegisterComponentClass(TComponentClass Class) {
  // An entry of the same name is overwritten in place, so it keeps its position and address while
  // its contents change.
  auto& classes = ClassRegistry().Classes;
  for (auto& c : classes)
    if (SameText(c->Name, Class.Name)) {
      *c = std::move(Class);
      return;
    }
  classes.push_back(std::make_unique<TComponentClass>(std::move(Class)));
}

const TComponentClass* FindComponentClass(std::string_view Name) {
  if (Name.empty()) return nullptr;
  for (auto& c : ClassRegistry().Classes)
    if (SameText(c->Name, Name)) return c.get();
  return nullptr;
}

// Compares the exact type: an object of an unregistered subclass gets nullptr and not its parent's
// entry.
const TComponentClass* ComponentClassOf(const TComponent& Component) {
  std::type_index t(typeid(Component));
  for (auto& c : ClassRegistry().Classes)
    if (c->Type == t) return c.get();
  return nullptr;
}

// ---- components -------------------------------------------------------------------

std::string WriteFormText(TComponent& Root) {
  const TComponentClass* cls = ComponentClassOf(Root);
  if (!cls) throw EFormError("Class of the root component is not registered");
  TFormObject form = WriteObject(Root, *cls);
  // Owned components are written side by side under the root, whatever nesting an earlier text
  // had.
  for (std::int32_t i = 0; i < Root.ComponentCount(); ++i) {
    TComponent* c = Root.Components(i);
    const TComponentClass* ccls = ComponentClassOf(*c);
    // A component without a registered class or without a name is passed over silently, as its
    // block could not be read back.
    if (ccls && !c->Name().empty()) form.Children.push_back(WriteObject(*c, *ccls));
  }
  return FormatForm(form);
}

void ReadFormText(std::string_view Text, TComponent& Root) {
  // The whole text is parsed before Root is touched, so a syntax error leaves Root unchanged.
  TFormObject form = ParseForm(Text);
  TFormLoader(Root).Load(form);
}

}  // namespace quellix
