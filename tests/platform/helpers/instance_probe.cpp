// instance_probe: one copy of the single-instance guard and nothing else, for
// tests that start many copies at once. It waits until its standard input
// ends (so a test can release all copies at the same moment), then takes
// the guard as the program does. A later copy asks the first to raise its
// window and ends with 0; the first copy prints "first" (and any reason it
// runs unguarded on standard error) and runs until it is killed.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "platform/singleinstance.h"

int main(int argc, char** argv) {
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  QCoreApplication app(argc, argv);
  quellix::TSingleInstance instance;
  if (!instance.Acquire()) {
    std::printf(instance.RequestRaise(2000) ? "later, raised\n" : "later, no answer\n");
    return 0;
  }
  if (!instance.Problem().isEmpty()) std::fprintf(stderr, "unguarded: %s\n", qPrintable(instance.Problem()));
  QObject::connect(&instance, &quellix::TSingleInstance::RaiseRequested, [] {
    std::printf("raise\n");
    std::fflush(stdout);
  });
  instance.Listen();
  std::printf("first\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
