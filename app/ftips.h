#pragma once
// The tip of the day: one short hint at a time from the TIPS resource, with
// "Next" and a "Show tips at startup" box, and the main window's request
// that shows it and stores the box in the setting showtip.
//
//   ShowTipOfTheDay(this, *Settings, ShowTipsAtStart, TipsShown);

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quellix {

class TRegData;

class Ttips : public QDialog {
  Q_OBJECT
 public:
  // Reads the tips from the data resource ResourceName.
  explicit Ttips(QWidget* Owner, const std::string& ResourceName = "TIPS");
  ~Ttips() override;

  QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6;
  QCheckBox* CheckBox1;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* tiptext;
  QPushButton *Button1, *Button2;

  std::unique_ptr<std::vector<std::string>> Tips;
  std::int32_t TipIndex = 0;

  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void FormCreate(const std::string& ResourceName);
  void FormActivate();
  void FormDestroy();
};

// Reads the lines of a text file into Tips, as a text file is read line by
// line: lines end at CR LF, LF or CR, the last one may have no break, and an
// empty file gives one empty line. A file that cannot be opened leaves Tips
// as it is.
void ReadTipLines(const std::string& Path, std::vector<std::string>& Tips);
// The first tip of a list of Count: uniform in 0 .. Count - 2, so never the
// last line; 0 for a list of one or none.
std::int32_t FirstTipIndex(std::int32_t Count, std::uint32_t Seed);
// The tip after Index, back to 0 after the last.
std::int32_t NextTipIndex(std::int32_t Index, std::int32_t Count);

// The main window's tip-of-the-day request: nothing when the tip is not due
// (ShowTipsAtStart false) or was shown already (TipsShown); otherwise marks
// it shown, shows the window modally with its box set from showtip (1
// unticked, else ticked) and stores the box again (2 ticked, 1 unticked).
void ShowTipOfTheDay(QWidget* Owner, TRegData& Settings, bool& ShowTipsAtStart, bool& TipsShown);

}  // namespace quellix
