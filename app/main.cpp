// The program starts in the layer's entry point, which runs theApp.
#include "app/pelmora_app.h"
#include "res/pelmora_resources.h"

#include <platform/try_grow.h>

int main(int argc, char** argv) {
  // Process-wide settings come before the window system starts its threads.
  // Under a memory cap (ulimit -v, ulimit -d) the threads share one heap:
  // a heap of each thread's own would take the room the lists leave free
  // below the cap for painting, and the windows could no longer be drawn.
  win::ShareOneHeapUnderCap();
  // The application object registers itself when it is built; naming it here
  // also keeps it in the link.
  if (AfxGetApp() != &theApp) return 1;
  return AfxWinMain(argc, argv, &PelmoraResources());
}
