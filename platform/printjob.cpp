/*
 * Takes a job from the first question to the queue to the sentence the user reads. PrintHtml asks
 * RefusedBy before it paints, draws the document page by page and hands the page count and the
 * painter's result to PrintOutcome, which asks the queue again. QueueProblem is the replaceable
 * hook behind both questions; an empty string from it means no objection. Failures are worded by
 * Failed, which names the target through PrintTarget.
 */
#include "platform/printjob.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

#ifdef QUELLIX_HAVE_CUPS
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace quellix {

namespace {

#ifdef QUELLIX_HAVE_CUPS
// libcups is loaded at the first print, as Qt's own printing support loads
// it: linked into the program it would bring a dozen libraries to start-up.
struct TCups {
  decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
  decltype(&cupsGetOption) GetOption = nullptr;
  decltype(&cupsFreeDests) FreeDests = nullptr;
  decltype(&cupsLastError) LastError = nullptr;
  decltype(&cupsLastErrorString) LastErrorString = nullptr;
  // Set only when the library opened and all five symbols were found; check it before calling
  // through the pointers.
  bool Ready = false;
};

// The static is filled on the first call and kept, so a failed load is remembered too and not
// tried again at the next print.
const TCups& Cups() {
  static const TCups cups = [] {
    TCups c;
    void* lib = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);  // kept for the program's life
    if (!lib) return c;
    c.GetNamedDest = reinterpret_cast<decltype(c.GetNamedDest)>(::dlsym(lib, "cupsGetNamedDest"));
    c.GetOption = reinterpret_cast<decltype(c.GetOption)>(::dlsym(lib, "cupsGetOption"));
    c.FreeDests = reinterpret_cast<decltype(c.FreeDests)>(::dlsym(lib, "cupsFreeDests"));
    c.LastError = reinterpret_cast<decltype(c.LastError)>(::dlsym(lib, "cupsLastError"));
    c.LastErrorString = reinterpret_cast<decltype(c.LastErrorString)>(::dlsym(lib, "cupsLastErrorString"));
    c.Ready = c.GetNamedDest && c.GetOption && c.FreeDests && c.LastError && c.LastErrorString;
    return c;
  }();
  return cups;
}

// Asks the print server about a queue by name.
QString CupsQueueProblem(const QPrinter& Printer) {
  if (Printer.outputFormat() != QPrinter::NativeFormat || Printer.printerName().isEmpty()) return {};
  const TCups& cups = Cups();
  if (!cups.Ready) return {};  // no CUPS here: Qt prints some other way
  const QByteArray name = Printer.printerName().toLocal8Bit();
  cups_dest_t* dest = cups.GetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (!dest) {
    // The last error tells two null results apart: a server that answered but has no such queue,
    // and one that could not be asked.
    if (cups.LastError() == IPP_STATUS_ERROR_NOT_FOUND || cups.LastError() == IPP_STATUS_OK)
      return "there is no such printer";
    return QString("the print server does not answer (%1)").arg(QString::fromLocal8Bit(cups.LastErrorString()));
  }
  QString why;
  // The option values belong to dest, so the reason is built as a QString before FreeDests.
  const char* accepting = cups.GetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* state = cups.GetOption("printer-state", dest->num_options, dest->options);
  const char* message = cups.GetOption("printer-state-message", dest->num_options, dest->options);
  if (accepting && qstrcmp(accepting, "false") == 0)
    why = "the queue refuses jobs";
  else if (state && qstrcmp(state, "5") == 0)
    why = "the printer is stopped";
  // The server's message only explains a problem already found: a stopped queue may give "the
  // printer is stopped (Out of paper)".
  if (!why.isEmpty() && message && *message) why += " (" + QString::fromLocal8Bit(message) + ")";
  cups.FreeDests(1, dest);
  return why;
}
#endif

QString Pages(int N) { return QString("%1 page%2").arg(N).arg(N == 1 ? "" : "s"); }

QString Failed(const QPrinter& Printer, const QString& Why, const QString& What = "The report") {
  return What + " could not be printed on " + PrintTarget(Printer) + ": " + Why + ".";
}

}  // namespace

#ifdef QUELLIX_HAVE_CUPS
std::function<QString(const QPrinter&)> QueueProblem = CupsQueueProblem;
#else
std::function<QString(const QPrinter&)> QueueProblem = [](const QPrinter&) { return QString(); };
#endif

QString JobTitle(const QString& Person, const QString& Dates) {
  QString t = "Quellix";
  if (!Person.isEmpty()) t += " - " + Person;
  if (!Dates.isEmpty()) t += " - " + Dates;
  return t;
}

QString PrintTarget(const QPrinter& Printer) {
  if (!Printer.outputFileName().isEmpty()) return Printer.outputFileName();
  return Printer.printerName().isEmpty() ? QString("the printer") : Printer.printerName();
}

QString RefusedBy(const QPrinter& Printer, const QString& What) {
  const QString why = QueueProblem ? QueueProblem(Printer) : QString();
  return why.isEmpty() ? QString() : Failed(Printer, why, What);
}

TPrintOutcome PrintOutcome(const QPrinter& Printer, int Pages, bool Ended, const QString& What) {
  // No pages is tested first because a painter that never started has not ended either, and would
  // otherwise be reported as an unfinished job.
  if (Pages <= 0)
    return {false, Failed(Printer,
                          Printer.outputFileName().isEmpty() ? "the printer cannot be opened" : "the file cannot be written",
                          What)};
  if (!Ended) return {false, Failed(Printer, "the job could not be finished", What)};
  if (Printer.printerState() == QPrinter::Error) return {false, Failed(Printer, "the printer reported an error", What)};
  if (Printer.printerState() == QPrinter::Aborted) return {false, Failed(Printer, "the job was cancelled", What)};
  const QString refused = RefusedBy(Printer, What);
  if (!refused.isEmpty()) return {false, refused};
  return {true, "Sent to " + PrintTarget(Printer) + ": " + quellix::Pages(Pages)};
}

TPrintOutcome PrintHtml(const QString& Html, QPrinter& Printer) {
  const QString refused = RefusedBy(Printer, "The report");
  if (!refused.isEmpty()) return {false, refused};
  QPainter p;
  if (!p.begin(&Printer)) return PrintOutcome(Printer, 0, false, "The report");
  // The painter starts at the top left of the printable area (the margins).
  const QRectF area = Printer.pageLayout().paintRectPixels(Printer.resolution());
  QTextDocument doc;
  // Set before the text is laid out, so that it is measured at the printer's resolution and not
  // the screen's.
  doc.documentLayout()->setPaintDevice(&Printer);
  doc.setDocumentMargin(0);
  doc.setHtml(Html);
  doc.setPageSize(area.size());
  // An empty document still prints one page, since PrintOutcome reads a count of 0 as a painter
  // that never started.
  const int pages = std::max(1, doc.pageCount());
  for (int i = 0; i < pages; ++i) {
    // The painter's begin has opened the first page, so newPage runs only between pages: three
    // pages need two calls.
    if (i > 0 && !Printer.newPage()) {
      p.end();
      return {false, Failed(Printer, "a new page could not be started", "The report")};
    }
    // Document pages lie one below another: with a height of 1000, index 2 covers 2000 to 3000 and
    // is moved up by 2000. The clip follows the move because it is in document coordinates; save
    // and restore keep the moves from adding up.
    p.save();
    const QRectF page(0, i * area.height(), area.width(), area.height());
    p.translate(0, -page.top());
    p.setClipRect(page);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = page;
    // Fixes the default text colour, which could otherwise follow a dark desktop theme and come
    // out light on white paper.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
  }
  const bool ended = p.end();
  return PrintOutcome(Printer, pages, ended, "The report");
}

}  // namespace quellix
