// SPDX-License-Identifier: GPL-3.0-or-later
// Types into the real program on an X server as a user would, for the smoke
// tests: finds the top-level window whose title contains a text, gives it
// the input focus and sends it key presses.
//
//   xtype TITLE STEP...   TITLE "=Talvik" asks for that exact title; a STEP
//                         is "text:abc", "key:Return" or "ctrl:n" (the key
//                         with Control held)
// With no step it only focuses the window. Exits 0 when every step was
// sent, 1 when the window was not found.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

Window findWindow(Display *display, Window window, const char *title)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = title[0] == '=' ? std::strcmp(name, title + 1) == 0 : std::strstr(name, title) != nullptr;
        XFree(name);
        // The program keeps unmapped windows of the same title.
        if (match && isViewable(display, window))
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

void sendKey(Display *display, Window window, KeySym keysym, unsigned int modifiers)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // A capital letter is the shifted key.
    KeySym lower = 0, upper = 0;
    XConvertCase(keysym, &lower, &upper);
    if (keysym != lower)
        modifiers |= ShiftMask;
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = code;
    event.state = modifiers;
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent *>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent *>(&event));
    XFlush(display);
    usleep(20000);
}

KeySym keysymOf(char c)
{
    if (c == ' ')
        return XK_space;
    if (c == '\n')
        return XK_Return;
    const char name[2] = {c, 0};
    KeySym keysym = XStringToKeysym(name);
    if (keysym == NoSymbol) {
        static const struct { char c; const char *name; } named[] = {
            {';', "semicolon"}, {'.', "period"}, {',', "comma"}, {'=', "equal"}, {'(', "parenleft"},
            {')', "parenright"}, {'_', "underscore"}, {'-', "minus"}, {'/', "slash"}};
        for (const auto &n : named) {
            if (n.c == c)
                keysym = XStringToKeysym(n.name);
        }
    }
    return keysym;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: xtype TITLE STEP...\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xtype: no X display\n");
        return 2;
    }
    const Window window = findWindow(display, DefaultRootWindow(display), argv[1]);
    if (!window) {
        std::fprintf(stderr, "xtype: no window titled \"%s\"\n", argv[1]);
        return 1;
    }
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    usleep(200000);
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step.rfind("text:", 0) == 0) {
            for (const char c : step.substr(5))
                sendKey(display, window, keysymOf(c), 0);
        } else if (step.rfind("key:", 0) == 0) {
            sendKey(display, window, XStringToKeysym(step.substr(4).c_str()), 0);
        } else if (step.rfind("ctrl:", 0) == 0) {
            sendKey(display, window, XStringToKeysym(step.substr(5).c_str()), ControlMask);
        } else {
            std::fprintf(stderr, "xtype: unknown step %s\n", step.c_str());
            return 2;
        }
        usleep(100000);
    }
    XCloseDisplay(display);
    return 0;
}
