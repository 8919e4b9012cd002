// A clipboard manager as desktops run one, for measuring how long a program
// takes to quit while it owns the clipboard: it owns CLIPBOARD_MANAGER, and
// when a quitting program asks it to SAVE_TARGETS it fetches every target
// the clipboard offers (INCR transfers included), as the freedesktop
// clipboard-manager convention asks, then answers. Prints each target and
// its size on standard error, and "saved N targets in T ms" when done.
//   clipboard_manager        (runs until killed; DISPLAY as usual)

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

Display* display;
Window window;
Atom Intern(const char* name) {
  return XInternAtom(display, name, False);
}

// Converts CLIPBOARD to target into our property; returns its bytes.
long Fetch(Atom target, std::vector<unsigned char>* out) {
  const Atom property = Intern("ZSURF_CLIPBOARD_MANAGER");
  XConvertSelection(display, Intern("CLIPBOARD"), target, property, window, CurrentTime);
  XEvent event;
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == SelectionNotify) break;
  }
  if (event.xselection.property == None) return -1;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                     &items, &after, &data);
  long bytes = long(items) * (format == 32 ? long(sizeof(long)) : format / 8);
  if (out && data) out->assign(data, data + bytes);
  if (data) XFree(data);
  if (type != Intern("INCR")) return bytes;
  // INCR: the owner writes the data in pieces; each deletion asks for the next.
  bytes = 0;
  for (;;) {
    XEvent change;
    do {
      XNextEvent(display, &change);
    } while (!(change.type == PropertyNotify && change.xproperty.atom == property &&
               change.xproperty.state == PropertyNewValue));
    XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                       &items, &after, &data);
    const long piece = long(items) * (format == 32 ? long(sizeof(long)) : format / 8);
    if (data) XFree(data);
    if (piece == 0) return bytes;
    bytes += piece;
  }
}

}  // namespace

int main() {
  display = XOpenDisplay(nullptr);
  if (!display) return 2;
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  XSetSelectionOwner(display, Intern("CLIPBOARD_MANAGER"), window, CurrentTime);
  XSync(display, False);
  std::fprintf(stderr, "clipboard manager ready\n");
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    if (request.target == Intern("SAVE_TARGETS")) {
      const auto start = std::chrono::steady_clock::now();
      std::vector<unsigned char> list;
      int saved = 0;
      if (Fetch(Intern("TARGETS"), &list) > 0) {
        const Atom* targets = reinterpret_cast<const Atom*>(list.data());
        for (std::size_t i = 0; i < list.size() / sizeof(long); ++i) {
          char* name = XGetAtomName(display, targets[i]);
          const std::string text = name ? name : "";
          if (name) XFree(name);
          if (text == "TARGETS" || text == "MULTIPLE" || text == "TIMESTAMP" ||
              text == "SAVE_TARGETS")
            continue;
          const long bytes = Fetch(targets[i], nullptr);
          std::fprintf(stderr, "  %s: %ld bytes\n", text.c_str(), bytes);
          ++saved;
        }
      }
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      std::fprintf(stderr, "saved %d targets in %.0f ms\n", saved, ms);
      reply.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }
}
