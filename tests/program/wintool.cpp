// wintool: finds and closes top-level X11 windows by title, for whole-program tests.
//   wintool wait TITLE SECONDS   prints "WIDTHxHEIGHT" once a window of that title is mapped
//   wintool close TITLE          asks the window to close (WM_DELETE_WINDOW)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Window findWindow(Display* dpy, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = findWindow(dpy, children[i], title);
    if (children) XFree(children);
    return found;
}

// Closes the display on every way out of main, so that leak checks see no connection left open.
struct DisplayCloser {
    Display* dpy;
    ~DisplayCloser() { XCloseDisplay(dpy); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "wintool: no display\n");
        return 2;
    }
    const DisplayCloser closer{dpy};
    const std::string cmd = argv[1], title = argv[2];
    if (cmd == "wait") {
        const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
        for (int i = 0; i < seconds * 10; ++i) {
            Window w = findWindow(dpy, DefaultRootWindow(dpy), title);
            XWindowAttributes a;
            if (w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) {
                std::printf("%dx%d\n", a.width, a.height);
                return 0;
            }
            usleep(100000);
        }
        return 1;
    }
    if (cmd == "close") {
        Window w = findWindow(dpy, DefaultRootWindow(dpy), title);
        if (!w) return 1;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, NoEventMask, &e);
        XFlush(dpy);
        return 0;
    }
    return 2;
}
