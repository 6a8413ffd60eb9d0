/*
 * Turns events that arrive at irregular moments into one set of input state per frame. The On...
 * handlers collect key, text, button and wheel changes under m_mutex; Publish moves them to the
 * published fields, empties the collectors and derives clicks, releases, repeats and deltas by
 * comparing with the previous frame. Widgets read and consume that published side until the next
 * Publish, while held keys are read live. Most handlers also notify the frame pacer, because an
 * idle loop draws nothing.
 */
#include "platform/InputManager.h"

#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"
#include "platform/FramePacer.h"
#include "platform/KeyNames.h"
#include "platform/Platform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Makes the pacer want the next two frames, so input that has been collected is also shown.
void InputArrived()
{
    GetFramePacer().ResetCounter();
}

// The length of the UTF-8 character that starts with this byte (1 for stray bytes, which
// are kept as they are: nothing typed is lost).
int Utf8Length(unsigned char lead)
{
    if (lead >= 0xf0 && lead <= 0xf7)
        return 4;
    // Bytes 0xf8 and above fall through to here and count as stray, as do the continuation bytes
    // 0x80 to 0xbf at the end.
    if (lead >= 0xe0)
        return lead <= 0xef ? 3 : 1;
    if (lead >= 0xc0)
        return 2;
    return 1;
}

// Typed text for the trace, control characters written as \xNN.
std::string Printable(std::string_view text)
{
    std::string printable;
    for (char c : text) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, hence
        // below 32, and be escaped too.
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            printable += FormatString("\\x%02x", static_cast<unsigned char>(c));
        else
            printable += c;
    }
    return printable;
}

} // namespace

InputManager::InputManager() : m_clock(GetHighResTime)
{
    char const *trace = std::getenv("CODEPLINKET_TRACE_INPUT");
    m_trace = trace && std::strcmp(trace, "1") == 0;
}

void InputManager::Advance()
{
    // The pump runs the event handlers, so it has to precede Publish; the clock is read after it.
    GetPlatform().PumpEvents();
    Publish(m_clock());
}

void InputManager::Publish(double now)
{
    std::lock_guard lock(m_mutex);

    // Zero at the first publish (the last time is still -1) and when the clock stands still or
    // steps back, so animations never run backwards.
    m_frameSeconds = m_lastPublishTime < 0.0 || !(now > m_lastPublishTime) ? 0.0 : now - m_lastPublishTime;
    m_lastPublishTime = now;

    // A key that went down and up between two publishes is reported as both pressed and released
    // in this frame.
    m_keysPressed = m_keyPressedEvents;
    m_keysReleased = m_keyReleasedEvents;
    m_keyPressedEvents.fill(false);
    m_keyReleasedEvents.fill(false);

    m_characters = m_pendingCharacters;
    m_characterCount = m_pendingCount;
    m_pendingCount = 0;

    m_keysPressedCount = 0;
    m_keysReleasedCount = 0;
    for (int code = 0; code < kKeyCount; ++code) {
        m_keysPressedCount += m_keysPressed[code];
        m_keysReleasedCount += m_keysReleased[code];
    }

    // Taken before the loop below applies deferred releases, so a quick click still counts as held
    // in the frame that shows its press.
    m_leftHeld = m_raw[Index(MouseButton::Left)];
    for (int button = 0; button < 3; ++button) {
        m_clicked[button] = m_raw[button] && !m_previous[button];
        m_released[button] = !m_raw[button] && m_previous[button];
        // Must be stored before a deferred release clears m_raw: the next publish then finds raw
        // up against previous down and reports the release.
        m_previous[button] = m_raw[button];
        m_pressSincePublish[button] = false;
        if (m_releaseDeferred[button]) {
            m_raw[button] = false;
            m_releaseDeferred[button] = false;
            InputArrived(); // the release is there for the next frame
        }
    }

    m_doubleClick = false;
    if (m_clicked[Index(MouseButton::Left)]) {
        if (now - m_lastClickTime < kDoubleClickSeconds) {
            m_doubleClick = true;
            m_clicked[Index(MouseButton::Left)] = false;
        }
        m_repeatCount = 0;
        // Set by the second click of a pair as well, so a third click within 0.25 s of it is again
        // a double click. The repeat below is timed from here.
        m_lastClickTime = now;
    }

    m_repeatPulse = false;
    if (m_leftHeld) {
        // A little slack so that a pulse due at exactly 0.28 s is not lost to rounding.
        int const pulses = static_cast<int>((now - m_lastClickTime) / kRepeatSeconds + 1e-9);
        // With a click at 10.00, a frame at 10.30 gives 0.30 / 0.07 = 4 and pulses; one at 10.33
        // still gives 4 and does not; one at 10.36 gives 5 and pulses. Steps skipped by a slow
        // frame are merged into one pulse.
        if (pulses > 3 && pulses > m_repeatCount) {
            m_repeatCount = pulses;
            m_repeatPulse = true;
        }
    }

    m_mouseDX = m_mouseX - m_previousMouseX;
    m_mouseDY = m_mouseY - m_previousMouseY;
    m_wheelDelta = m_wheel - m_previousWheel;
    m_previousMouseX = m_mouseX;
    m_previousMouseY = m_mouseY;
    m_previousWheel = m_wheel;
}

void InputManager::ConsumeKeyPressed(int code)
{
    // Testing the flag first keeps the count right when the same key is consumed twice.
    if (InRange(code) && m_keysPressed[code]) {
        m_keysPressed[code] = false;
        --m_keysPressedCount;
    }
}

void InputManager::ConsumeKeyReleased(int code)
{
    if (InRange(code) && m_keysReleased[code]) {
        m_keysReleased[code] = false;
        --m_keysReleasedCount;
    }
}

bool InputManager::ConsumeTypedCharacter(char character)
{
    for (int i = 0; i < m_characterCount; ++i) {
        if (m_characters[i] == character) {
            // Removes the first match only and does not keep the order: consuming 'a' from "abc"
            // leaves "cb".
            m_characters[i] = m_characters[m_characterCount - 1];
            --m_characterCount;
            return true;
        }
    }
    return false;
}

bool InputManager::IsMouseInClient() const
{
    std::lock_guard lock(m_mutex);
    return m_mouseX >= 0 && m_mouseY >= 0 && m_mouseX <= m_clientWidth && m_mouseY <= m_clientHeight;
}

bool InputManager::TakeCloseRequest()
{
    std::lock_guard lock(m_mutex);
    bool const requested = m_closeRequest;
    m_closeRequest = false;
    return requested;
}

void InputManager::OnKeyDown(int code)
{
    if (!InRange(code))
        return; // an unusual key is dropped, never fatal
    std::lock_guard lock(m_mutex);
    if (m_trace)
        DebugOut("Input: key pressed %d (%s)\n", code, KeyName(code).c_str());
    // The character is appended here, so it is typed even while Ctrl or Alt is held, unlike text
    // that comes through OnText.
    if (code == kKeyDelete)
        AppendCharacter(std::string_view("\x7f", 1));
    m_keyPressedEvents[code] = true;
    m_keyHeld[code] = true;
    InputArrived();
}

void InputManager::OnKeyUp(int code)
{
    if (!InRange(code))
        return;
    std::lock_guard lock(m_mutex);
    m_keyHeld[code] = false;
    m_keyReleasedEvents[code] = true;
    InputArrived();
}

void InputManager::OnText(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    if (m_keyHeld[kKeyCtrl] || m_keyHeld[kKeyAlt])
        return;
    if (m_trace)
        DebugOut("Input: text \"%s\"\n", Printable(text).c_str());
    std::size_t i = 0;
    while (i < text.size()) {
        // Limited to what is left, so a sequence cut off at the end of the text is kept as the
        // bytes it has.
        std::size_t const length = std::min<std::size_t>(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (!(length == 1 && text[i] == kKeyEscape))
            AppendCharacter(text.substr(i, length));
        i += length;
    }
}

// The caller holds m_mutex. With 127 bytes pending, a two-byte character is dropped but a one-byte
// character after it still fits.
void InputManager::AppendCharacter(std::string_view bytes)
{
    if (m_pendingCount + static_cast<int>(bytes.size()) > kMaxCharacters)
        return; // this frame is full: drop the whole character, never part of it
    for (char byte : bytes)
        m_pendingCharacters[m_pendingCount++] = byte;
    InputArrived();
}

void InputManager::OnMouseMove(int x, int y)
{
    std::function<void(int, int)> handler;
    {
        std::lock_guard lock(m_mutex);
        m_mouseX = x;
        m_mouseY = y;
        handler = m_mouseMoveHandler;
    }
    // Called on a copy and after the lock is released, so a slow handler does not block other
    // threads that need the mutex. No frame is requested here for the movement.
    if (handler)
        handler(x, y);
}

void InputManager::OnMouseLeave()
{
    std::lock_guard lock(m_mutex);
    m_mouseX = -1;
    m_mouseY = -1;
}

void InputManager::OnButton(MouseButton button, bool down)
{
    std::lock_guard lock(m_mutex);
    int const b = Index(button);
    // A press and its release before the next frame (a quick click) still show as a
    // press in that frame: the release waits for the frame after.
    if (down)
        m_pressSincePublish[b] = true;
    // Only a press no frame has seen yet is protected; if the button was already down at the last
    // publish, the release applies at once.
    if (!down && m_pressSincePublish[b] && !m_previous[b]) {
        m_releaseDeferred[b] = true;
    } else {
        m_raw[b] = down;
        m_releaseDeferred[b] = false;
    }
    InputArrived();
}

void InputManager::OnWheel(double notches)
{
    if (!std::isfinite(notches))
        return;
    std::lock_guard lock(m_mutex);
    // A change of direction starts afresh rather than first paying back the remainder.
    if ((notches > 0.0 && m_wheelFraction < 0.0) || (notches < 0.0 && m_wheelFraction > 0.0))
        m_wheelFraction = 0.0;
    m_wheelFraction += notches;
    // The slack lets ten steps of 0.1, which add up to just under 1, count as a whole notch. Two
    // steps of 0.6 give 1.2: one notch is reported and 0.2 stays for the next event.
    double const whole = std::trunc(m_wheelFraction + (m_wheelFraction > 0 ? 1e-9 : -1e-9));
    if (std::fabs(whole) >= 1.0) {
        m_wheelFraction -= whole;
        // The clamp keeps the conversion to int within range for huge values.
        m_wheel += static_cast<int>(std::fmax(std::fmin(whole, 1.0e6), -1.0e6));
    }
    InputArrived();
}

// The caller holds m_mutex. Pending typed characters are left alone.
void InputManager::ClearKeyState()
{
    m_keyHeld.fill(false);
    m_keyPressedEvents.fill(false);
    m_keyReleasedEvents.fill(false);
}

void InputManager::OnFocusGained(bool ctrlDown)
{
    std::lock_guard lock(m_mutex);
    m_windowActive = true;
    ClearKeyState();
    // Has to follow the clearing, which would otherwise wipe the Control state just reported.
    m_keyHeld[kKeyCtrl] = ctrlDown;
    InputArrived();
}

void InputManager::OnFocusLost()
{
    std::lock_guard lock(m_mutex);
    m_windowActive = false;
    m_mouseX = -1;
    m_mouseY = -1;
    InputArrived();
}

void InputManager::RequestClose()
{
    std::lock_guard lock(m_mutex);
    m_closeRequest = true;
}

void InputManager::SetClientSize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    m_clientWidth = width;
    m_clientHeight = height;
}
