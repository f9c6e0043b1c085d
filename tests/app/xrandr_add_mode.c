/* Offers one more display mode on every output of the X display, so that a
 * virtual display (Xvfb) has a second mode for a full-screen game to switch
 * to. The X server drops a mode made by a client when that client leaves, so
 * this program prints "ready" once the mode is offered and then stays
 * connected until it is terminated.
 *   xrandr_add_mode WIDTH HEIGHT & */
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const unsigned width = (unsigned)atoi(argv[1]);
  const unsigned height = (unsigned)atoi(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  if (resources == NULL || resources->noutput == 0) {
    fprintf(stderr, "no RANDR outputs\n");
    return 1;
  }
  char name[32];
  snprintf(name, sizeof name, "%ux%u", width, height);
  XRRModeInfo mode;
  memset(&mode, 0, sizeof mode);
  mode.width = width;
  mode.height = height;
  /* Timings of a 60 Hz mode: blanking of a quarter horizontally, a few lines vertically. */
  mode.hSyncStart = width + width / 32;
  mode.hSyncEnd = width + width / 8;
  mode.hTotal = width + width / 4;
  mode.vSyncStart = height + 3;
  mode.vSyncEnd = height + 7;
  mode.vTotal = height + 25;
  mode.dotClock = (unsigned long)mode.hTotal * mode.vTotal * 60;
  mode.name = name;
  mode.nameLength = (unsigned)strlen(name);
  const RRMode id = XRRCreateMode(display, root, &mode);
  for (int i = 0; i < resources->noutput; ++i) {
    XRRAddOutputMode(display, resources->outputs[i], id);
  }
  XSync(display, False);
  XRRFreeScreenResources(resources);
  printf("ready\n");
  fflush(stdout);
  for (;;) pause();
}
