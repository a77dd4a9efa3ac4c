// make_fuzz_seeds DIR: writes small "LZRW" streams to DIR/lzrw and "WMST"
// containers to DIR/wmst (also DIR/packwalk and, with names that try to
// leave the folder, DIR/unpack), all made by the project's own writers, text
// forms to DIR/form, settings files to DIR/regfile, single-instance
// requests to DIR/instance and address-book files to DIR/vcard.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/udate.h"
#include "app/uvcard.h"
#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "pack/umultistream.h"
#include "platform/registry.h"
#include "platform/streams.h"

using namespace quellix;

namespace {

// The sizes sit around the block coder's limits. "abc" would grow, so it is stored in 4 bytes,
// while "abcabcabcabc" shrinks to 8: flag, control word, three literals and a 9-byte copy. Fifteen
// A's miss the shortest run of 16 by one and become a literal and an overlapping copy; 5000 exceed
// the longest run of 4095 and take two, 4095 and 905. main picks samples by index, so their order
// matters.
std::vector<std::string> Samples() {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "<tr><td>Physical Rhythm:</td><td>%PHYS%</td></tr>\r\n";
  std::string noise;
  unsigned x = 12345;
  // The unsigned product wraps by definition, and the fixed start value gives the same 300 bytes
  // on every run.
  for (int i = 0; i < 300; ++i) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return {"",
          "abc",
          "abcabcabcabc",
          std::string(15, 'A'),
          std::string(5000, 'A'),
          text,
          noise,
          text + std::string(40, 'z') + noise};
}

// Callers pass streams as their writers left them, not rewound, and one is saved twice in a row,
// so they depend on a count of 0 copying the whole stream from its start.
void Save(TFastMemoryStream& s, const std::string& file) {
  TFileStream f(file, TFileMode::fmCreate);
  f.CopyFrom(s, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  ::mkdir(dir.c_str(), 0777);
  ::mkdir((dir + "/lzrw").c_str(), 0777);
  ::mkdir((dir + "/wmst").c_str(), 0777);
  ::mkdir((dir + "/packwalk").c_str(), 0777);
  const auto samples = Samples();
  // One counter numbers the seeds across all folders: lzrw gets 0 to 15, then wmst the even and
  // packwalk the odd numbers from 16 to 27. Another sample shifts all later names.
  int n = 0;
  for (const auto& s : samples) {
    for (bool crc : {true, false}) {
      TFastMemoryStream src, dst;
      if (!s.empty()) src.Write(s.data(), static_cast<std::int32_t>(s.size()));
      src.SetPosition(0);
      TLZRW1KH lz;
      // Without a checksum the stream ends in a CRC field of 0, which DecompressStream accepts
      // without comparing.
      lz.SkipCRC = !crc;
      lz.CompressStream(&src, &dst);
      Save(dst, dir + "/lzrw/seed" + std::to_string(n++));
    }
  }
  for (bool compressed : {true, false}) {
    for (std::size_t count : {0, 1, 3}) {
      TMultiStream m;
      m.SetCompressed(compressed);
      for (std::size_t i = 0; i < count; ++i) {
        m.AddStream("bioabout\\page" + std::to_string(i) + ".html");
        // With 8 samples, i = 0, 1, 2 picks 5, 0 and 3: the table text, the empty string and the
        // fifteen A's. The container of three thus has an entry without data in the middle.
        const auto& s = samples[(i * 3 + 5) % samples.size()];
        if (!s.empty())
          m.Streams(static_cast<std::int32_t>(i))->Write(s.data(), static_cast<std::int32_t>(s.size()));
        m.Streams(static_cast<std::int32_t>(i))->SetPosition(0);
      }
      TFastMemoryStream out;
      m.SaveToStream(out);
      Save(out, dir + "/wmst/seed" + std::to_string(n++));
      Save(out, dir + "/packwalk/seed" + std::to_string(n++));
    }
  }
  // Text forms for fuzz_form.
  ::mkdir((dir + "/form").c_str(), 0777);
  const char* forms[] = {
      "object Form1: TRoot\nend\n",
      "object Form1: TRoot\n  Tag = 7\n  object A: TThing\n    Flag = True\n    Count = -2\n"
      "    Ratio = 0.1\n    Tint = $00FF8000\n    Kind = kThree\n    Items = (\n      'x'\n"
      "      'it''s'#13#10'y')\n  end\n  object B: TThing\n    Ratio = 1e300\n  end\nend\n",
  };
  for (const char* f : forms) {
    TFileStream file(dir + "/form/seed" + std::to_string(n++), TFileMode::fmCreate);
    file.WriteBuffer(f, static_cast<std::int32_t>(std::string(f).size()));
  }
  // Packs whose names reach for the folders around the target, raw (names
  // and data are plain bytes to mutate) and compressed.
  ::mkdir((dir + "/unpack").c_str(), 0777);
  // Some names match the sandbox of fuzz_unpack: canary lies beside its target folder, and dirlink
  // and filelink are links inside it. Renaming them there means renaming them here.
  const char* names[] = {"bioabout\\index.html", "..\\canary", "dirlink\\x", "filelink",
                         "a\\..\\..\\b",         "/etc/x",     "C:\\x",      "\\\\srv\\x",
                         "a/./b/c.txt",          "\x1b[31mred"};
  for (bool compressed : {false, true}) {
    TMultiStream m;
    m.SetCompressed(compressed);
    for (const char* name : names) {
      m.AddStream(name);
      m.Streams(m.Count() - 1)->Write("data", 4);
    }
    TFastMemoryStream out;
    m.SaveToStream(out);
    Save(out, dir + "/unpack/seed" + std::to_string(n++));
  }
  // Settings files as the store writes them.
  ::mkdir((dir + "/regfile").c_str(), 0777);
  {
    // The increment has already moved n on, so the removal of the .lock file after this block
    // names the same seed with n - 1.
    const std::string file = dir + "/regfile/seed" + std::to_string(n++);
    TRegistry reg(file);
    reg.OpenKey("\\Software\\Brelvo\\Quellix\\", true);
    reg.WriteString("LZName", "Ann \"the\" \\ one");
    reg.WriteInteger("LBorn", 718613);
    reg.WriteInteger("XPos", -1);
    // The explicit length of 12 keeps the zero byte and "nul" in the value; without it the string
    // would end after 8 characters.
    reg.WriteString("Odd", std::string("tab\there\0nul", 12));
    reg.WriteValue(TRegValue{"Bin", REG_BINARY, {1, 2, 255}});
    reg.WriteValue(TRegValue{"Exp", REG_EXPAND_SZ, {'%', 'H', '%', 0}});
    reg.OpenKey("\\Software\\Other", true);
    reg.WriteInteger("@", 5);
  }
  ::remove((dir + "/regfile/seed" + std::to_string(n - 1) + ".lock").c_str());
  // Requests on the single-instance socket.
  ::mkdir((dir + "/instance").c_str(), 0777);
  // Binary mode keeps the line ends exactly as written here.
  for (const char* r : {"raise\n", " raise\r\n", "rais", "hello\n", "raise\nraise\n"})
    std::ofstream(dir + "/instance/seed" + std::to_string(n++), std::ios::binary) << r;
  // Address books: our own export, and the forms others write.
  ::mkdir((dir + "/vcard").c_str(), 0777);
  // The second card folds its FN line: the first space after the break marks the fold and the
  // second belongs to the name. The others bring birthdays without a year, one with time and zone,
  // and a quoted parameter holding a colon.
  const std::string vcards[] = {
      VCardsText({{"Ann", DayCount(1969, 1, 13)}, {"Smith, John; \"J\"", DayCount(1980, 3, 5)}}),
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\nFN:J\xC3\xBCrgen\r\n  M\xC3\xBCller\r\n"
      "item1.BDAY;value=date:1969-01-13\r\nEND:VCARD\r\n",
      "BEGIN:VCARD\nVERSION:4.0\nFN:Dee\nBDAY:--0113\nEND:VCARD\nBEGIN:VCARD\nVERSION:4.0\n"
      "N:Doe;Jane;;Dr.;\nBDAY:19750602T103000+0100\nEND:VCARD\n",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;X-NOTE=\"a:b\":Bea\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-01-13\r\n"
      "END:VCARD\r\n"};
  for (const std::string& v : vcards)
    std::ofstream(dir + "/vcard/seed" + std::to_string(n++), std::ios::binary) << v;
  return 0;
}
