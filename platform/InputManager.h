// The per-frame input state that widgets poll during their Advance.
//
// The window-system layer (platform/SdlInput.*, or a test) calls the event handlers below as
// events arrive; Advance publishes everything collected since the previous frame at once.
// Nothing is delivered to widgets as events: they read this frame's keys, characters,
// buttons and mouse position from here.
//
// Key codes are virtual-key numbers 0..255 (platform/KeyNames.h); the Delete key is 127.
// Characters are bytes: typed text arrives as UTF-8 and is kept as its bytes.
#pragma once

#include <array>
#include <functional>
#include <mutex>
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
    static constexpr double kDoubleClickSeconds = 0.25;
    static constexpr double kRepeatSeconds = 0.07;

    InputManager();

    // --- Once per frame ------------------------------------------------------------
    // Pumps the platform's pending events (GetPlatform().PumpEvents()) and publishes
    // everything collected since the previous call, so this frame sees this frame's input.
    void Advance();
    // Publishes without pumping, at the given time (tests, and a nested redraw).
    void Publish(double now);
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

    // This frame's typed characters, in order.
    std::string_view GetCharacters() const { return {m_characters.data(), std::size_t(m_characterCount)}; }
    // Removes the character if it was typed this frame (the last character takes its
    // place) and returns true; else false.
    bool ConsumeTypedCharacter(char character);

    bool IsLeftButtonHeld() const { return m_leftHeld; }
    bool IsButtonClicked(MouseButton button) const { return m_clicked[Index(button)]; }
    bool IsButtonReleased(MouseButton button) const { return m_released[Index(button)]; }
    bool IsLeftButtonClicked() const { return IsButtonClicked(MouseButton::Left); }
    bool IsLeftButtonReleased() const { return IsButtonReleased(MouseButton::Left); }
    // A widget that took this frame's left click clears it so no later widget sees it.
    void ConsumeLeftClick() { m_clicked[Index(MouseButton::Left)] = false; }
    // This frame's left click came within 0.25 s of the previous one (and is then not
    // reported as a click).
    bool IsDoubleClick() const { return m_doubleClick; }
    // Set in the frames in which a held left button repeats: 0.28 s after the click, then
    // every 0.07 s, at most once per frame.
    bool IsRepeatPulse() const { return m_repeatPulse; }

    // Client coordinates; -1, -1 while the mouse is outside the window.
    int GetMouseX() const { return m_mouseX; }
    int GetMouseY() const { return m_mouseY; }
    int GetMouseDX() const { return m_mouseDX; }
    int GetMouseDY() const { return m_mouseDY; }
    // Accumulated wheel notches, positive away from the user, and the change this frame.
    int GetWheel() const { return m_wheel; }
    int GetWheelDelta() const { return m_wheelDelta; }
    // The mouse lies within the client rectangle, edges included.
    bool IsMouseInClient() const;

    bool IsWindowActive() const { return m_windowActive; }
    // True once after the window's close button (or the window system) asked to close.
    bool TakeCloseRequest();

    // Called on every mouse movement inside the client area (the GUI sets the cursor).
    void SetMouseMoveHandler(std::function<void(int x, int y)> handler) { m_mouseMoveHandler = std::move(handler); }

    // The clock used by Advance (GetHighResTime unless a test injects one).
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // --- Event handlers, called by the window-system layer ---------------------------
    // A key went down (auto-repeat included). Codes outside 0..255 are dropped. The Delete
    // key (127) also types the character 127.
    void OnKeyDown(int code);
    void OnKeyUp(int code);
    // Typed text as UTF-8. Dropped while Ctrl or Alt is held (those are shortcuts) and for
    // Escape; a character that does not fit whole in this frame's 128 bytes is dropped.
    void OnText(std::string_view text);
    void OnMouseMove(int x, int y);
    // The mouse left the client area.
    void OnMouseLeave();
    void OnButton(MouseButton button, bool down);
    // Wheel movement in notches, fractions allowed (touchpads): they add up until whole
    // notches are reached. Positive away from the user.
    void OnWheel(double notches);
    // Keyboard focus came back: the keys held while away are forgotten; ctrlDown is the
    // Control key's state as the system reports it now.
    void OnFocusGained(bool ctrlDown);
    void OnFocusLost();
    void RequestClose();

    // The client size, for IsMouseInClient (the window sets it when created or resized).
    void SetClientSize(int width, int height);

private:
    static bool InRange(int code) { return code >= 0 && code < kKeyCount; }
    static int Index(MouseButton button) { return static_cast<int>(button); }
    void AppendCharacter(std::string_view bytes);
    void ClearKeyState();

    mutable std::recursive_mutex m_mutex;
    // CODEPLINKET_TRACE_INPUT=1: every key press and typed text goes to DebugOut.
    bool m_trace = false;
    std::function<double()> m_clock;
    std::function<void(int, int)> m_mouseMoveHandler;

    // Collected by the event handlers.
    std::array<bool, kKeyCount> m_keyHeld{};
    std::array<bool, kKeyCount> m_keyPressedEvents{};
    std::array<bool, kKeyCount> m_keyReleasedEvents{};
    std::array<char, kMaxCharacters> m_pendingCharacters{};
    int m_pendingCount = 0;
    std::array<bool, 3> m_raw{};
    double m_wheelFraction = 0.0;
    bool m_windowActive = true;
    bool m_closeRequest = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;

    // Published by Advance.
    std::array<bool, kKeyCount> m_keysPressed{};
    std::array<bool, kKeyCount> m_keysReleased{};
    int m_keysPressedCount = 0;
    int m_keysReleasedCount = 0;
    std::array<char, kMaxCharacters> m_characters{};
    int m_characterCount = 0;
    std::array<bool, 3> m_previous{};
    std::array<bool, 3> m_pressSincePublish{};
    std::array<bool, 3> m_releaseDeferred{};
    std::array<bool, 3> m_clicked{};
    std::array<bool, 3> m_released{};
    bool m_leftHeld = false;
    bool m_doubleClick = false;
    bool m_repeatPulse = false;
    double m_lastClickTime = -1.0e9;
    double m_lastPublishTime = -1.0;
    double m_frameSeconds = 0.0;
    int m_repeatCount = 0;
    int m_mouseX = -1;
    int m_mouseY = -1;
    int m_mouseDX = 0;
    int m_mouseDY = 0;
    int m_previousMouseX = -1;
    int m_previousMouseY = -1;
    int m_wheel = 0;
    int m_wheelDelta = 0;
    int m_previousWheel = 0;
};

