#pragma once
// One print job from start to what the user is told: the title a queue
// shows, a simple HTML page laid out as text on the printer's pages, and the
// outcome, checked at every stage the program can see (the painter, the end
// of the job, the printer's state, a CUPS queue's answer).
//
//   printer.setDocName(JobTitle("Ann", "01.01.2027 - 31.01.2027"));
//   const TPrintOutcome out = PrintHtml(html, printer);
//   out.Ok ? statusBar->showMessage(out.Text) : warn(out.Text);

#include <QString>
#include <functional>

class QPrinter;

namespace quellix {

// "Quellix - <person> - <dates>", leaving out what is empty.
QString JobTitle(const QString& Person, const QString& Dates);

// The printer or file a job goes to, as the user knows it.
QString PrintTarget(const QPrinter& Printer);

// Why the printer's queue does not take jobs now ("the queue refuses jobs",
// "the printer is stopped", "there is no such printer", the server's own
// reason), empty when it takes them or is no queue (a file). The program
// asks CUPS; tests put a stand-in here.
extern std::function<QString(const QPrinter& Printer)> QueueProblem;

struct TPrintOutcome {
  bool Ok = false;
  QString Text;  // "Sent to PDF: 1 page", or the failure naming the printer and the reason
};

// What a job of What ("The chart") came to: Pages printed (0 when the
// painter could not start), Ended whether the painter finished the job.
TPrintOutcome PrintOutcome(const QPrinter& Printer, int Pages, bool Ended, const QString& What);
// The failure of What when the printer's queue does not take jobs now, else empty.
QString RefusedBy(const QPrinter& Printer, const QString& What);

// Lays Html out as text on the printer's pages, inside its margins, and
// prints them; the outcome as PrintOutcome tells it. A queue that refuses
// jobs is reported before anything is painted.
TPrintOutcome PrintHtml(const QString& Html, QPrinter& Printer);

}  // namespace quellix
