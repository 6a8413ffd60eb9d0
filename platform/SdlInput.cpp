/*
 * Translates SDL events into calls on InputManager and AppWindow. DispatchSdlEvent is the entry
 * point and sorts events by type; key presses and releases both go through VirtualKeyFromSdl,
 * which tries the layout's character before the key's position. The one piece of shared state is
 * the flag that makes the right Alt key count as AltGr, and it changes how later key events are
 * read.
 */
#include "platform/SdlInput.h"

#include "platform/AppWindow.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <cstring>
#include <string>

namespace {

// While false, the right Alt key is reported as kKeyAlt, like the left one.
bool g_rightAltIsAltGr = false;

// Keys at a fixed position whatever the layout.
int VirtualKeyFromScancode(SDL_Scancode scancode)
{
    // SDL numbers the letters consecutively, so the offset carries over: SDL_SCANCODE_C is 2 past
    // A and gives 'C'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // SDL places 0 after 9, not before 1, so 0 has its own case in the switch.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    // F1 to F12 give 112 to 123. F13 to F24 are a separate run in SDL, but their codes continue at
    // 124.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 112 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return 124 + (scancode - SDL_SCANCODE_F13);
    // Keypad 1 to 9 give 97 to 105; keypad 0 follows 9 in SDL and is handled below as 96.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return 97 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return 13;
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_NONUSHASH: return 220; // the same key on ISO keyboards
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_DELETE: return InputManager::kKeyDelete;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_RIGHT: return 39;
    case SDL_SCANCODE_LEFT: return 37;
    case SDL_SCANCODE_DOWN: return 40;
    case SDL_SCANCODE_UP: return 38;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_MENU: return 93;
    // Left and right share one code for Ctrl, Shift and Alt, so the receiver cannot tell the sides
    // apart.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return InputManager::kKeyCtrl;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return InputManager::kKeyShift;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return InputManager::kKeyAlt;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    // -1 means the key has no code; OnKeyDown and OnKeyUp then ignore it.
    default: return -1;
    }
}

// With Num Lock off the keypad is a second set of navigation keys.
int KeypadNavigationKey(SDL_Scancode scancode)
{
    // Keypad operators and Enter are not listed: they get -1 here and keep their usual codes with
    // Num Lock off.
    switch (scancode) {
    case SDL_SCANCODE_KP_7: return 36;  // Home
    case SDL_SCANCODE_KP_8: return 38;  // Up
    case SDL_SCANCODE_KP_9: return 33;  // PgUp
    case SDL_SCANCODE_KP_4: return 37;  // Left
    case SDL_SCANCODE_KP_5: return 12;  // Clear
    case SDL_SCANCODE_KP_6: return 39;  // Right
    case SDL_SCANCODE_KP_1: return 35;  // End
    case SDL_SCANCODE_KP_2: return 40;  // Down
    case SDL_SCANCODE_KP_3: return 34;  // PgDn
    case SDL_SCANCODE_KP_0: return 45;  // Insert
    case SDL_SCANCODE_KP_PERIOD: return InputManager::kKeyDelete;
    default: return -1;
    }
}

// The code of the US key that types this ASCII punctuation, for layouts that put
// punctuation where US keyboards have letters (Dvorak, AZERTY).
int VirtualKeyOfPunctuation(SDL_Keycode keycode)
{
    // SDL keycodes of printable keys are their character values, so they compare with character
    // literals. Letters such as "ö" give -1, and the caller falls back to the key's position.
    switch (keycode) {
    case ';': return 186;
    case '=': return 187;
    case '+': return 187; // a layout's own plus key (German, Nordic) is the "=+" key
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case '`': return 192;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '\'': return 222;
    default: return -1;
    }
}

// Reports a press as a key and, for three keys, also as text. AltGr is not reported at all: if it
// counted as Alt, the characters typed with it would be dropped as text.
void OnKeyDown(SDL_Keysym const &keysym, InputManager &input)
{
    if (IsAltGr(keysym))
        return;
    int const code = VirtualKeyFromSdl(keysym);
    if (code < 0)
        return;
    input.OnKeyDown(code);
    // These keys type characters that SDL sends no text for; OnText drops them while Ctrl
    // or Alt is held, as it does every other character.
    if (code == InputManager::kKeyBackspace || code == InputManager::kKeyTab || code == InputManager::kKeyEnter) {
        // The code doubles as the character: Tab has code 9, which is also the tab character.
        char const typed = static_cast<char>(code);
        input.OnText(std::string_view(&typed, 1));
    }
}

void OnKeyUp(SDL_Keysym const &keysym, InputManager &input)
{
    if (IsAltGr(keysym))
        return;
    int const code = VirtualKeyFromSdl(keysym);
    if (code >= 0)
        input.OnKeyUp(code);
}

// Precise deltas (touchpads under Wayland) keep their fractions; other drivers send whole
// notches only.
void OnWheel(SDL_MouseWheelEvent const &wheel, InputManager &input)
{
    // A precise delta of 0.25 is passed on although the whole count may be 0; with no precise
    // delta, the whole count is used.
    double notches = wheel.preciseY != 0.0f ? wheel.preciseY : wheel.y;
    double notchesX = wheel.preciseX != 0.0f ? wheel.preciseX : wheel.x;
    // SDL gives flipped (natural) scrolling with the opposite sign, so negating it restores the
    // usual direction.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
        notchesX = -notchesX;
    }
    input.OnWheel(notches, notchesX);
}

// Buttons other than these three, such as the side buttons, are ignored.
void OnButton(Uint8 sdlButton, bool down, InputManager &input)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: input.OnButton(MouseButton::Left, down); break;
    case SDL_BUTTON_MIDDLE: input.OnButton(MouseButton::Middle, down); break;
    case SDL_BUTTON_RIGHT: input.OnButton(MouseButton::Right, down); break;
    default: break;
    }
}

void OnWindowEvent(SDL_WindowEvent const &event, InputManager *input, AppWindow *window)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Key events that went to another window never arrived here, so whether Ctrl is down now
        // is asked of SDL.
        if (input)
            input->OnFocusGained((SDL_GetModState() & KMOD_CTRL) != 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (input)
            input->OnFocusLost();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (input)
            input->OnMouseLeave();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // This only passes the request on, as SDL_QUIT does; the window is not closed here.
        if (input)
            input->RequestClose();
        break;
    // SDL sends this for size changes made by the program as well as by the user; data1 and data2
    // are the new width and height.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (window)
            window->OnClientResized(event.data1, event.data2);
        GetFramePacer().ResetCounter();
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (window)
            window->OnMoved(event.data1, event.data2);
        break;
    // After any of these the window's contents may have to be shown again, so they are handled
    // alike. The frame counter is reset even when there is no window object.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (window)
            window->OnExposed();
        GetFramePacer().ResetCounter();
        break;
    default:
        break;
    }
}

} // namespace

// SDL may name the key by its symbol or by its position as Mode; a plain right Alt counts only
// when the flag is set.
bool IsAltGr(SDL_Keysym const &keysym)
{
    return keysym.sym == SDLK_MODE || keysym.scancode == SDL_SCANCODE_MODE ||
           (keysym.scancode == SDL_SCANCODE_RALT && g_rightAltIsAltGr);
}

void SetRightAltIsAltGr(bool altGr)
{
    g_rightAltIsAltGr = altGr;
}

int VirtualKeyFromSdl(SDL_Keysym const &keysym)
{
    // This comes first because the position table at the end would turn the right Alt key into
    // kKeyAlt.
    if (IsAltGr(keysym))
        return -1;
    // Keypad 7 gives 36 with Num Lock off and 103 (97 + 6) with it on. Keys outside the keypad get
    // -1 here and go on to the steps below.
    if ((keysym.mod & KMOD_NUM) == 0) {
        int const navigation = KeypadNavigationKey(keysym.scancode);
        if (navigation >= 0)
            return navigation;
    }
    // Letters follow the layout: on AZERTY the key at the US Q position has the symbol 'a' and
    // gives 'A'.
    if (keysym.sym >= 'a' && keysym.sym <= 'z')
        return 'A' + (keysym.sym - 'a');
    // Punctuation is the character the layout puts on the key (a German "-" is "-", not the
    // US "/" at its place); the digit row keeps its digits whatever it types.
    bool const digitRow = keysym.scancode >= SDL_SCANCODE_1 && keysym.scancode <= SDL_SCANCODE_0;
    // On a French layout the 6 key types "-" but must stay '6', not become 189. The range test
    // covers all ten digits because SDL places 0 right after 9.
    if (!digitRow) {
        int const punctuation = VirtualKeyOfPunctuation(keysym.sym);
        if (punctuation >= 0)
            return punctuation;
    }
    // What is left goes by position: function and navigation keys, digits, and letters of
    // non-Latin layouts, so a Cyrillic key at the US A position still gives 'A'.
    return VirtualKeyFromScancode(keysym.scancode);
}

// Either pointer may be null, and what was meant for it is then skipped. Some events carry memory
// that is freed here, so an event must not be dispatched twice.
void DispatchSdlEvent(SDL_Event const &event, InputManager *input, AppWindow *window)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (input)
            OnKeyDown(event.key.keysym, *input);
        break;
    case SDL_KEYUP:
        if (input)
            OnKeyUp(event.key.keysym, *input);
        break;
    case SDL_TEXTINPUT:
        // The text sits in a fixed array, so strnlen keeps the length within it.
        if (input)
            input->OnText(std::string_view(event.text.text, strnlen(event.text.text, sizeof event.text.text)));
        break;
    case SDL_TEXTEDITING: // an input method's composition of up to 32 bytes
        if (input)
            input->OnComposition(std::string_view(event.edit.text, strnlen(event.edit.text, sizeof event.edit.text)),
                                 event.edit.start);
        break;
    case SDL_TEXTEDITING_EXT: // a longer one (SDL_HINT_IME_SUPPORT_EXTENDED_TEXT), in memory SDL gave us
        if (input && event.editExt.text)
            input->OnComposition(event.editExt.text, event.editExt.start);
        // Freed outside the test, because the memory is ours to release even without an input
        // manager.
        SDL_free(event.editExt.text);
        break;
    case SDL_MOUSEMOTION:
        if (input)
            input->OnMouseMove(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (input)
            OnButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, *input);
        break;
    case SDL_MOUSEWHEEL:
        if (input)
            OnWheel(event.wheel, *input);
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window, input, window);
        break;
    case SDL_QUIT:
        if (input)
            input->RequestClose();
        break;
    case SDL_DROPFILE:
        if (event.drop.file) {
            // The path is copied first, so SDL's string can be freed before the window handles the
            // file.
            std::string const path(event.drop.file);
            SDL_free(event.drop.file);
            if (window)
                window->HandleFileOpenEvent(path);
        }
        break;
    // Dropped text is not used, but its memory still has to be released.
    case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        break;
    default:
        break;
    }
}
