// The program starts in the layer's entry point, which runs theApp.
#include "app/pelmora_app.h"
#include "res/pelmora_resources.h"

int main(int argc, char** argv) {
  // The application object registers itself when it is built; naming it here
  // also keeps it in the link.
  if (AfxGetApp() != &theApp) return 1;
  return AfxWinMain(argc, argv, &PelmoraResources());
}
