/*
 * Drives a GuiWorld through its input manager: modifiers go down before the key and come up a
 * frame later, so a shortcut is complete when its frame runs.
 */
#include "tests/gui/TestDocView.h"

#include "tests/gui/GuiTestSupport.h"

void PressKey(GuiWorld &world, std::initializer_list<int> modifiers, int key)
{
    InputManager &input = world.Input();
    for (int modifier : modifiers)
        input.OnKeyDown(modifier);
    input.OnKeyDown(key);
    world.Frame();
    input.OnKeyUp(key);
    for (int modifier : modifiers)
        input.OnKeyUp(modifier);
    world.Frame();
}

void TypeText(GuiWorld &world, char const *text)
{
    world.Input().OnText(text);
    world.Frame();
}
