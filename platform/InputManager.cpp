#include "platform/InputManager.h"

#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"
#include "platform/FramePacer.h"
#include "platform/KeyNames.h"
#include "platform/Platform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>

namespace {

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

void InputManager::SetDoubleClickLimits(double seconds, int distance)
{
    std::lock_guard lock(m_mutex);
    m_doubleClickLimits = DoubleClickLimits{seconds, distance};
}

void InputManager::Advance()
{
    GetPlatform().PumpEvents();
    Publish(m_clock());
}

bool InputManager::HasQueuedInput() const
{
    std::lock_guard lock(m_mutex);
    return !m_queue.empty();
}

// ---- Publishing -------------------------------------------------------------------------

void InputManager::Publish(double now)
{
    std::lock_guard lock(m_mutex);
    StartFrame(now);
    FrameTaken taken;
    while (!m_queue.empty() && !MustWait(m_queue.front(), taken)) {
        Event const event = m_queue.front();
        m_queue.pop_front();
        Apply(event, taken);
    }
    FinishFrame(now);
    m_composition = m_arrivedComposition;
    m_compositionCursor = m_arrivedCompositionCursor;
    if (!m_queue.empty())
        InputArrived(); // what waits is drawn in the next frames, not after an idle rest
}

void InputManager::StartFrame(double now)
{
    m_frameSeconds = m_lastPublishTime < 0.0 || !(now > m_lastPublishTime) ? 0.0 : now - m_lastPublishTime;
    m_lastPublishTime = now;
    m_keysPressed.fill(false);
    m_keysReleased.fill(false);
    m_characterCount = 0;
    m_pressed.fill(false);
    m_released.fill(false);
    m_wheelNotches = 0.0;
    m_wheelNotchesX = 0.0;
}

// Whether the event would hide something this frame already took from the widgets, which
// see one state per frame: then it and everything after it wait for the next frame.
bool InputManager::MustWait(Event const &event, FrameTaken const &taken) const
{
    bool const anyButton = taken.buttonChanged[0] || taken.buttonChanged[1] || taken.buttonChanged[2];
    switch (event.kind) {
    case Event::Kind::Button:
        // The press is seen where the mouse is, after the widgets saw it arrive there.
        return taken.buttonChanged[event.code] || taken.moved || taken.wheeled;
    case Event::Kind::Move:
        return (anyButton || taken.wheeled) && (event.x != m_mouseX || event.y != m_mouseY);
    case Event::Kind::Wheel:
        return anyButton || taken.moved;
    case Event::Kind::KeyDown:
    case Event::Kind::KeyUp:
        // Each change of a key gets a frame (a shortcut's keys let go in the frame they were
        // pressed would leave it without its modifiers; an auto-repeat, without its press),
        // and a modifier changed after a mouse press would change what the press meant.
        return anyButton || taken.keyChanged[event.code];
    case Event::Kind::Text:
        return m_characterCount + event.length > kMaxCharacters;
    case Event::Kind::FocusGained:
    case Event::Kind::FocusLost:
        return false;
    }
    return false;
}

void InputManager::Apply(Event const &event, FrameTaken &taken)
{
    switch (event.kind) {
    case Event::Kind::KeyDown:
        m_keysPressed[event.code] = true;
        m_keyHeld[event.code] = true;
        taken.keyChanged[event.code] = true;
        break;
    case Event::Kind::KeyUp:
        m_keysReleased[event.code] = true;
        m_keyHeld[event.code] = false;
        taken.keyChanged[event.code] = true;
        break;
    case Event::Kind::Text:
        for (int i = 0; i < event.length; ++i)
            m_characters[m_characterCount++] = event.bytes[i];
        break;
    case Event::Kind::Move:
        taken.moved = taken.moved || event.x != m_mouseX || event.y != m_mouseY;
        m_mouseX = event.x;
        m_mouseY = event.y;
        break;
    case Event::Kind::Button:
        ApplyButton(event, taken);
        break;
    case Event::Kind::Wheel:
        m_wheelNotches += event.wheel;
        m_wheelNotchesX += event.wheelX;
        taken.wheeled = true;
        break;
    case Event::Kind::FocusGained:
        m_windowActive = true;
        m_keyHeld.fill(false);
        m_keysPressed.fill(false);
        m_keysReleased.fill(false);
        m_keyHeld[kKeyCtrl] = event.down;
        break;
    case Event::Kind::FocusLost:
        m_windowActive = false;
        m_mouseX = -1;
        m_mouseY = -1;
        break;
    }
}

// A press within the double-click time and distance of the previous press of the same
// button counts one more click, up to a triple click.
void InputManager::ApplyButton(Event const &event, FrameTaken &taken)
{
    int const button = event.code;
    if (m_held[button] == event.down)
        return; // a repeated report of the same state changes nothing
    m_held[button] = event.down;
    taken.buttonChanged[button] = true;
    if (!event.down) {
        m_released[button] = true;
        return;
    }
    m_pressed[button] = true;
    DoubleClickLimits const limits = m_doubleClickLimits ? *m_doubleClickLimits : GetPlatform().GetDoubleClickLimits();
    bool const near = std::abs(event.x - m_lastPressX[button]) <= limits.distance &&
                      std::abs(event.y - m_lastPressY[button]) <= limits.distance;
    bool const soon = event.time - m_lastPressTime[button] <= limits.seconds;
    m_clickCount[button] = near && soon ? m_clickCount[button] % kMaxClickCount + 1 : 1;
    m_lastPressTime[button] = event.time;
    m_lastPressX[button] = event.x;
    m_lastPressY[button] = event.y;
}

void InputManager::FinishFrame(double now)
{
    m_keysPressedCount = 0;
    m_keysReleasedCount = 0;
    for (int code = 0; code < kKeyCount; ++code) {
        m_keysPressedCount += m_keysPressed[code];
        m_keysReleasedCount += m_keysReleased[code];
    }
    UpdateRepeatPulse(now);
    m_mouseDX = m_mouseX - m_previousMouseX;
    m_mouseDY = m_mouseY - m_previousMouseY;
    m_previousMouseX = m_mouseX;
    m_previousMouseY = m_mouseY;
}

void InputManager::UpdateRepeatPulse(double now)
{
    if (m_pressed[Index(MouseButton::Left)]) {
        m_repeatCount = 0;
        m_leftPressPublished = now;
    }
    m_repeatPulse = false;
    if (m_held[Index(MouseButton::Left)]) {
        // A little slack so that a pulse due at exactly 0.28 s is not lost to rounding.
        int const pulses = static_cast<int>((now - m_leftPressPublished) / kRepeatSeconds + 1e-9);
        if (pulses > 3 && pulses > m_repeatCount) {
            m_repeatCount = pulses;
            m_repeatPulse = true;
        }
    }
}

// ---- Consuming --------------------------------------------------------------------------

void InputManager::ConsumeKeyPressed(int code)
{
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

// ---- Event handlers ---------------------------------------------------------------------

void InputManager::Queue(Event const &event)
{
    m_queue.push_back(event);
}

void InputManager::OnKeyDown(int code)
{
    if (!InRange(code))
        return; // an unusual key is dropped, never fatal
    std::lock_guard lock(m_mutex);
    if (m_trace)
        DebugOut("Input: key pressed %d (%s)\n", code, KeyName(code).c_str());
    Event event;
    event.kind = Event::Kind::KeyDown;
    event.code = code;
    Queue(event);
    m_arrivedKeyHeld[code] = true;
    if (code == kKeyDelete)
        OnText(std::string_view("\x7f", 1));
    InputArrived();
}

void InputManager::OnKeyUp(int code)
{
    if (!InRange(code))
        return;
    std::lock_guard lock(m_mutex);
    Event event;
    event.kind = Event::Kind::KeyUp;
    event.code = code;
    Queue(event);
    m_arrivedKeyHeld[code] = false;
    InputArrived();
}

void InputManager::OnText(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    if (m_arrivedKeyHeld[kKeyCtrl] || m_arrivedKeyHeld[kKeyAlt])
        return;
    if (m_trace && !(text.size() == 1 && text[0] == kKeyDelete))
        DebugOut("Input: text \"%s\"\n", Printable(text).c_str());
    if (!(text.size() == 1 && text[0] == kKeyDelete))
        m_arrivedComposition.clear(); // committed: the composition is over
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t const length = std::min<std::size_t>(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (!(length == 1 && text[i] == kKeyEscape)) {
            Event event;
            event.kind = Event::Kind::Text;
            event.length = static_cast<int>(length);
            std::memcpy(event.bytes.data(), text.data() + i, length);
            Queue(event);
        }
        i += length;
    }
    InputArrived();
}

void InputManager::OnComposition(std::string_view text, int cursorCharacter)
{
    std::lock_guard lock(m_mutex);
    // The character index as a byte index, never inside a character.
    std::size_t byte = 0;
    for (int i = 0; i < cursorCharacter && byte < text.size(); ++i)
        byte += std::min<std::size_t>(Utf8Length(static_cast<unsigned char>(text[byte])), text.size() - byte);
    m_arrivedComposition.assign(text);
    m_arrivedCompositionCursor = static_cast<int>(byte);
    InputArrived();
}

void InputManager::OnMouseMove(int x, int y)
{
    std::function<void(int, int)> handler;
    {
        std::lock_guard lock(m_mutex);
        m_arrivedMouseX = x;
        m_arrivedMouseY = y;
        // Moves in a row need only the last: a slow frame does not build up a backlog.
        if (!m_queue.empty() && m_queue.back().kind == Event::Kind::Move) {
            m_queue.back().x = x;
            m_queue.back().y = y;
        } else {
            Event event;
            event.kind = Event::Kind::Move;
            event.x = x;
            event.y = y;
            Queue(event);
        }
        handler = m_mouseMoveHandler;
    }
    if (handler)
        handler(x, y);
}

void InputManager::OnMouseLeave()
{
    std::lock_guard lock(m_mutex);
    m_arrivedMouseX = -1;
    m_arrivedMouseY = -1;
    Event event;
    event.kind = Event::Kind::Move;
    event.x = -1;
    event.y = -1;
    Queue(event);
}

void InputManager::OnButton(MouseButton button, bool down)
{
    std::lock_guard lock(m_mutex);
    Event event;
    event.kind = Event::Kind::Button;
    event.code = Index(button);
    event.down = down;
    event.x = m_arrivedMouseX;
    event.y = m_arrivedMouseY;
    event.time = m_clock();
    Queue(event);
    InputArrived();
}

void InputManager::OnWheel(double notches, double notchesX)
{
    if (!std::isfinite(notches) || !std::isfinite(notchesX) || (notches == 0.0 && notchesX == 0.0))
        return;
    std::lock_guard lock(m_mutex);
    Event event;
    event.kind = Event::Kind::Wheel;
    event.wheel = std::clamp(notches, -1.0e6, 1.0e6);
    event.wheelX = std::clamp(notchesX, -1.0e6, 1.0e6);
    Queue(event);
    InputArrived();
}

void InputManager::OnFocusGained(bool ctrlDown)
{
    std::lock_guard lock(m_mutex);
    m_arrivedKeyHeld.fill(false);
    m_arrivedKeyHeld[kKeyCtrl] = ctrlDown;
    Event event;
    event.kind = Event::Kind::FocusGained;
    event.down = ctrlDown;
    Queue(event);
    InputArrived();
}

void InputManager::OnFocusLost()
{
    std::lock_guard lock(m_mutex);
    m_arrivedMouseX = -1;
    m_arrivedMouseY = -1;
    Event event;
    event.kind = Event::Kind::FocusLost;
    Queue(event);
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
