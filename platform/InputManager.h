// The per-frame input state that widgets poll during their Advance.
//
// The window-system layer (platform/SdlInput.*, or a test) calls the event handlers below as
// events arrive; they are queued in order, and Publish hands them to the frame. A frame takes
// the queue's events in order until one would hide an earlier one from the widgets (a second
// change of the same key or mouse button, a press after the mouse moved, a move after a
// press): that one and the rest wait for the next frame. So a press and its release that
// arrive between two frames are seen as a press in one frame and a release in the next,
// never as nothing; Ctrl+Q typed faster than the frames is Q pressed while Ctrl is held; and
// a drag's last position is seen while the button is still held.
//
// Key codes are virtual-key numbers 0..255 (platform/KeyNames.h); the Delete key is 127.
// Characters are bytes: typed text arrives as UTF-8 and is kept as its bytes.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

enum class MouseButton { Left, Middle, Right };

class InputManager {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kMaxCharacters = 128;
    static constexpr int kKeyBackspace = 8;
    static constexpr int kKeyTab = 9;
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyShift = 16;
    static constexpr int kKeyCtrl = 17;
    static constexpr int kKeyAlt = 18;
    static constexpr int kKeyEscape = 27;
    static constexpr int kKeyDelete = 127;
    static constexpr double kRepeatSeconds = 0.07;
    // Presses counted as one multiple click run to a triple click, then start again.
    static constexpr int kMaxClickCount = 3;

    InputManager();

    // --- Once per frame ------------------------------------------------------------
    // Pumps the platform's pending events (GetPlatform().PumpEvents()) and publishes this
    // frame's share of the queue.
    void Advance();
    // Publishes without pumping, at the given time (tests, and a nested redraw). Events left
    // in the queue keep the frames coming (they count as input for the frame pacer).
    void Publish(double now);
    // Events waiting for a later frame.
    bool HasQueuedInput() const;
    // Seconds from the previous publish to this one: 0 at the first, never negative. What
    // widgets animate by (scroll glide and momentum), on the same clock as the input.
    double GetFrameSeconds() const { return m_frameSeconds; }

    // --- The published state ---------------------------------------------------------
    bool IsKeyHeld(int code) const { return InRange(code) && m_keyHeld[code]; }
    bool WasKeyPressed(int code) const { return InRange(code) && m_keysPressed[code]; }
    bool WasKeyReleased(int code) const { return InRange(code) && m_keysReleased[code]; }
    int GetKeysPressedCount() const { return m_keysPressedCount; }
    int GetKeysReleasedCount() const { return m_keysReleasedCount; }
    // A shortcut that used the event clears it so that later widgets do not see it too.
    void ConsumeKeyPressed(int code);
    void ConsumeKeyReleased(int code);

    // What an input method is composing and has not committed yet (UTF-8; empty when
    // nothing is), and the byte in it where its cursor stands. Committed text arrives as
    // typed characters.
    std::string const &GetComposition() const { return m_composition; }
    int GetCompositionCursor() const { return m_compositionCursor; }

    // This frame's typed characters, in order.
    std::string_view GetCharacters() const { return {m_characters.data(), std::size_t(m_characterCount)}; }
    // Removes the character if it was typed this frame (the last character takes its
    // place) and returns true; else false.
    bool ConsumeTypedCharacter(char character);

    bool IsButtonHeld(MouseButton button) const { return m_held[Index(button)]; }
    bool IsLeftButtonHeld() const { return IsButtonHeld(MouseButton::Left); }
    // The button went down this frame, whatever its click count.
    bool IsButtonPressed(MouseButton button) const { return m_pressed[Index(button)]; }
    bool IsLeftButtonPressed() const { return IsButtonPressed(MouseButton::Left); }
    // The click count of this frame's press of the button: 1 for a single click, 2 for a
    // double and 3 for a triple click (presses within the platform's double-click time and
    // distance of the one before); 0 without a press.
    int GetClickCount(MouseButton button = MouseButton::Left) const { return m_pressed[Index(button)] ? m_clickCount[Index(button)] : 0; }
    // A single click: a press that is not part of a double or triple click.
    bool IsButtonClicked(MouseButton button) const { return GetClickCount(button) == 1; }
    bool IsButtonReleased(MouseButton button) const { return m_released[Index(button)]; }
    bool IsLeftButtonClicked() const { return IsButtonClicked(MouseButton::Left); }
    bool IsLeftButtonReleased() const { return IsButtonReleased(MouseButton::Left); }
    // A widget that took this frame's left press clears it so no later widget sees it.
    void ConsumeLeftClick() { m_pressed[Index(MouseButton::Left)] = false; }
    bool IsDoubleClick() const { return GetClickCount() == 2; }
    bool IsTripleClick() const { return GetClickCount() == 3; }
    // Set in the frames in which a held left button repeats: 0.28 s after the press, then
    // every 0.07 s, at most once per frame.
    bool IsRepeatPulse() const { return m_repeatPulse; }

    // Client coordinates; -1, -1 while the mouse is outside the window.
    int GetMouseX() const { return m_mouseX; }
    int GetMouseY() const { return m_mouseY; }
    int GetMouseDX() const { return m_mouseDX; }
    int GetMouseDY() const { return m_mouseDY; }
    // This frame's wheel movement in notches, fractions kept (touchpads send them): vertical
    // positive away from the user, horizontal positive to the right.
    double GetWheelNotches() const { return m_wheelNotches; }
    double GetWheelNotchesX() const { return m_wheelNotchesX; }
    // The mouse lies within the client rectangle, edges included.
    bool IsMouseInClient() const;

    bool IsWindowActive() const { return m_windowActive; }
    // True once after the window's close button (or the window system) asked to close.
    bool TakeCloseRequest();

    // Called on every mouse movement inside the client area (the GUI sets the cursor).
    void SetMouseMoveHandler(std::function<void(int x, int y)> handler) { m_mouseMoveHandler = std::move(handler); }

    // The clock used by Advance and to time presses (GetHighResTime unless a test injects one).
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // Presses at most this far apart in time and in pixels (either axis) count as one
    // double or triple click. Until a test sets them, the platform's (the desktop's).
    void SetDoubleClickLimits(double seconds, int distance);

    // --- Event handlers, called by the window-system layer ---------------------------
    // A key went down (auto-repeat included). Codes outside 0..255 are dropped. The Delete
    // key (127) also types the character 127.
    void OnKeyDown(int code);
    void OnKeyUp(int code);
    // Typed text as UTF-8. Dropped while Ctrl or Alt is held (those are shortcuts) and for
    // Escape. A frame takes at most 128 bytes and never half a character: the rest waits.
    void OnText(std::string_view text);
    // The input method's composition so far (empty text when it ends), with its cursor as a
    // character index; shown from the next frame on. Typed text ends a composition too.
    void OnComposition(std::string_view text, int cursorCharacter);
    void OnMouseMove(int x, int y);
    // The mouse left the client area.
    void OnMouseLeave();
    // A button went down or up at the current mouse position.
    void OnButton(MouseButton button, bool down);
    // Wheel movement in notches, fractions allowed (touchpads). Positive away from the user,
    // and for the horizontal wheel to the right.
    void OnWheel(double notches, double notchesX = 0.0);
    // Keyboard focus came back: the keys held while away are forgotten; ctrlDown is the
    // Control key's state as the system reports it now.
    void OnFocusGained(bool ctrlDown);
    void OnFocusLost();
    void RequestClose();

    // The client size, for IsMouseInClient (the window sets it when created or resized).
    void SetClientSize(int width, int height);

private:
    // One event as it arrived.
    struct Event {
        enum class Kind : unsigned char { KeyDown, KeyUp, Text, Move, Button, Wheel, FocusGained, FocusLost };
        Kind kind = Kind::Move;
        bool down = false;      // Button; FocusGained: Ctrl is down
        int code = 0;           // key code or button index
        int x = 0;              // Move, Button: the mouse position
        int y = 0;
        double wheel = 0.0;     // Wheel: vertical and horizontal notches
        double wheelX = 0.0;
        double time = 0.0;      // Button: when it arrived
        std::array<char, 4> bytes{}; // Text: one UTF-8 character
        int length = 0;
    };
    // What this frame has taken so far, to see which event must wait for the next frame.
    struct FrameTaken {
        std::array<bool, kKeyCount> keyChanged{};
        std::array<bool, 3> buttonChanged{};
        bool moved = false;
        bool wheeled = false;
    };

    static bool InRange(int code) { return code >= 0 && code < kKeyCount; }
    static int Index(MouseButton button) { return static_cast<int>(button); }
    void Queue(Event const &event);
    bool MustWait(Event const &event, FrameTaken const &taken) const;
    void Apply(Event const &event, FrameTaken &taken);
    void ApplyButton(Event const &event, FrameTaken &taken);
    void StartFrame(double now);
    void FinishFrame(double now);
    void UpdateRepeatPulse(double now);

    mutable std::recursive_mutex m_mutex;
    std::string m_arrivedComposition; // under the lock, until a frame publishes it
    int m_arrivedCompositionCursor = 0;
    std::string m_composition;
    int m_compositionCursor = 0;
    // CODEPLINKET_TRACE_INPUT=1: every key press and typed text goes to DebugOut.
    bool m_trace = false;
    std::function<double()> m_clock;
    std::function<void(int, int)> m_mouseMoveHandler;
    std::optional<DoubleClickLimits> m_doubleClickLimits;

    // Collected by the event handlers.
    std::deque<Event> m_queue;
    // The keys as the latest event left them, for the Ctrl and Alt test on typed text.
    std::array<bool, kKeyCount> m_arrivedKeyHeld{};
    int m_arrivedMouseX = -1;
    int m_arrivedMouseY = -1;
    bool m_closeRequest = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;

    // Published by Publish.
    std::array<bool, kKeyCount> m_keyHeld{};
    std::array<bool, kKeyCount> m_keysPressed{};
    std::array<bool, kKeyCount> m_keysReleased{};
    int m_keysPressedCount = 0;
    int m_keysReleasedCount = 0;
    std::array<char, kMaxCharacters> m_characters{};
    int m_characterCount = 0;
    std::array<bool, 3> m_held{};
    std::array<bool, 3> m_pressed{};
    std::array<bool, 3> m_released{};
    std::array<int, 3> m_clickCount{};
    // The previous press of each button, to count multiple clicks.
    std::array<double, 3> m_lastPressTime{-1.0e9, -1.0e9, -1.0e9};
    std::array<int, 3> m_lastPressX{};
    std::array<int, 3> m_lastPressY{};
    bool m_windowActive = true;
    bool m_repeatPulse = false;
    double m_leftPressPublished = -1.0e9; // the frame time of the last left press
    double m_lastPublishTime = -1.0;
    double m_frameSeconds = 0.0;
    int m_repeatCount = 0;
    int m_mouseX = -1;
    int m_mouseY = -1;
    int m_mouseDX = 0;
    int m_mouseDY = 0;
    int m_previousMouseX = -1;
    int m_previousMouseY = -1;
    double m_wheelNotches = 0.0;
    double m_wheelNotchesX = 0.0;
};
