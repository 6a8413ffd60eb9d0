// The one seam between the program and the window system.
//
// Everything that touches the desktop - message boxes, the clipboard, the window and its
// back buffer, input events - goes through the Platform interface. The product uses the
// SDL implementation (platform/SdlPlatform.*); tests install a fake (tests/support/FakePlatform.h).
// Until something is installed, a headless implementation answers: message boxes go to
// standard error with the safest answer, and the clipboard lives in memory.
#pragma once

#include "foundation/MessageBox.h"

#include <memory>
#include <string>
#include <string_view>

class Bitmap;
class ServiceStack;

// The mouse pointer shapes the GUI asks for.
enum class CursorShape { Arrow, TextBeam, ResizeHorizontal, ResizeVertical, Hand };

// A rectangle in screen pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Presses at most this far apart in time and in pixels (either axis) make a double click.
struct DoubleClickLimits {
    double seconds = 0.4;
    int distance = 5;
};

// Message boxes (MessageBoxHandler): with no display the text goes to standard error and
// the safest answer comes back (Cancel where there is one, else No).
class Platform : public MessageBoxHandler {
public:

    // The system clipboard, as bytes. UTF-8 crosses the system boundary; the conversion
    // from the editor's bytes lives above this layer.
    virtual bool GetClipboardText(std::string &text) = 0;
    virtual bool SetClipboardText(std::string_view text) = 0;

    // The X11 PRIMARY selection: the text last selected in any program, pasted by a middle
    // click. Platforms without one keep it in memory.
    virtual bool GetPrimarySelectionText(std::string &text) { text = m_primarySelection; return true; }
    virtual bool SetPrimarySelectionText(std::string_view text) { m_primarySelection.assign(text); return true; }

    // The desktop's double-click time and distance (asked at every press: cheap).
    virtual DoubleClickLimits GetDoubleClickLimits() { return {}; }

    // Pumps pending window-system events into the program's input state.
    virtual void PumpEvents() = 0;

    // True once after the user asked to close the window (its close button).
    virtual bool TakeCloseRequest() = 0;

    // The frame loop's rest while nothing happens (main thread). Returns when a window-system
    // event is waiting (it is left for PumpEvents), when WakeUp is called, or when the seconds
    // have passed; true unless the time ran out.
    virtual bool WaitForEvents(double seconds) = 0;
    // Ends the current WaitForEvents, or the next one when none is waiting. Any thread.
    virtual void WakeUp() = 0;

    // The one window (used by platform/AppWindow.*). Without a window system these succeed and
    // show nothing, so the program and its tests run headless with a back buffer all the same.

    // Opens the window with its client area at this rectangle (left and top may be moved by
    // the window manager). On success the rectangle is updated to the client area actually
    // obtained (a maximised window is larger). False when no window can be made.
    virtual bool OpenWindow(ScreenRect &client, bool maximised) { return (void)client, (void)maximised, true; }
    // Copies a frame (pixels in the back buffer's layout) into the window.
    virtual void PresentFrame(Bitmap const &frame) { (void)frame; }
    // The same when only this area of the frame changed since the last one shown.
    virtual void PresentFrameArea(Bitmap const &frame, ScreenRect const &area)
    {
        (void)area;
        PresentFrame(frame);
    }
    // Restores the window if minimised and brings it to the front.
    virtual void RaiseWindow() {}
    // Where the text cursor is in the client area, so that an input method opens its
    // candidate window beside it.
    virtual void SetTextInputRect(ScreenRect const &rect) { m_textInputRect = rect; }
    ScreenRect const &GetTextInputRect() const { return m_textInputRect; }
    virtual bool IsWindowMaximised() { return false; }
    virtual void SetWindowTitle(std::string_view title) { (void)title; }
    // The window's icon; the pixels are in the back buffer's layout, alpha 0 transparent.
    virtual void SetWindowIcon(Bitmap const &icon) { (void)icon; }
    // The area covered by all screens together; false when the platform cannot tell.
    virtual bool GetDesktopBounds(ScreenRect &bounds) { return (void)bounds, false; }
    // The refresh rate of the display that shows the window, in hertz; 0 when unknown.
    // Animation draws no faster than this.
    virtual double GetRefreshRate() { return 0.0; }
    // The usable part of the first display (without the desktop's panels), where a window
    // opened for the first time goes.
    virtual bool GetPrimaryDisplayBounds(ScreenRect &bounds) { return (void)bounds, false; }
    // The mouse pointer's shape while it is over the window.
    virtual void SetCursorShape(CursorShape shape) { (void)shape; }
    // Whether a message box can reach the user (false without a display: its question
    // would only get the safest answer).
    virtual bool CanAskUser() { return true; }

private:
    ScreenRect m_textInputRect;
    std::string m_primarySelection;
};

// The installed Service<Platform>, or the headless platform while none is installed: the
// program always has a platform to talk to.
Platform &GetPlatform();

// Installs a platform as both Service<Platform> and Service<MessageBoxHandler> on the stack,
// and the frame-loop waker that wakes whichever platform is installed (also the headless
// one when the platform is null). All are removed again when the stack is cleared.
void AddPlatformService(ServiceStack &services, std::unique_ptr<Platform> platform);

// The waker that ends the rest of GetPlatform(); tests install it as Service<FrameLoopWaker>.
class FrameLoopWaker;
FrameLoopWaker &InstalledPlatformWaker();
