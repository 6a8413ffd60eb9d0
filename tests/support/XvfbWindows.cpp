#include "tests/support/XvfbWindows.h"

#include "tests/support/Process.h"

#include <cstdio>

unsigned long WaitForWindowOf(XvfbSession &session, int pid, double timeoutSeconds)
{
    return session.WaitForSteadyWindow({"--pid", std::to_string(pid)}, timeoutSeconds);
}

WindowGeometry GeometryOfWindowTitled(XvfbSession &session, std::string const &title)
{
    ProcessOptions options;
    options.environment = {{"DISPLAY", session.DisplayName()}};
    ProcessResult const tree = RunProcess({FindProgram("xwininfo"), "-root", "-tree"}, options);
    // "     0x800002 "Code Plinket": ()  283x100+438+266  +438+266": the last pair is the
    // place on the screen.
    WindowGeometry geometry;
    // Both quotes are part of the search, so "Code Plinket" is not found inside a longer title.
    size_t const at = tree.output.find(" \"" + title + "\": ");
    if (at == std::string::npos)
        return geometry;
    // Three characters on from here is the first digit of "283x100+438+266"; each %d takes its own
    // sign.
    size_t const size = tree.output.find(")  ", at);
    int relativeLeft = 0, relativeTop = 0;
    // A partial parse may have filled some fields, so all are reset and width 0 means not found.
    if (size == std::string::npos ||
        std::sscanf(tree.output.c_str() + size + 3, "%dx%d%d%d %d%d", &geometry.width, &geometry.height,
                    &relativeLeft, &relativeTop, &geometry.left, &geometry.top) != 6)
        geometry = WindowGeometry();
    return geometry;
}

bool ClickNoInMessageBox(XvfbSession &session, std::string const &title, double timeoutSeconds)
{
    WindowGeometry box;
    if (!XvfbSession::WaitFor([&] { return (box = GeometryOfWindowTitled(session, title)).width > 0; },
                              timeoutSeconds))
        return false;
    // The buttons' row: its middle lies 28 pixels above the box's bottom edge. A click that
    // comes while the box is still being mapped is lost, so it is clicked until it goes.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int const x = box.left + box.width / 2;
        int const y = box.top + box.height - 28;
        session.Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        session.Xdotool({"click", "1"});
        if (XvfbSession::WaitFor([&] { return GeometryOfWindowTitled(session, title).width == 0; }, 2.0))
            return true;
        box = GeometryOfWindowTitled(session, title);
        if (box.width == 0)
            return true;
    }
    return true; // the caller sees what the box still there means
}
