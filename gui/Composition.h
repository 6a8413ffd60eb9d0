// What an input method (Chinese, Japanese, Korean...) is composing before it commits it:
// drawn at the text cursor, underlined, with its own cursor, over what lies there; and the
// cursor's place told to the input method so that its candidate window opens beside it.
// The document view and the edit boxes share both.
#pragma once

class TextRenderer;

// Draws the input manager's composition with its left edge at x on the line starting at
// top; false when nothing is being composed.
bool DrawComposition(TextRenderer const *font, int x, int top, int lineHeight);

// Tells the platform where the text cursor is, when it moved since it was last told.
void PlaceTextInput(int x, int top, int width, int height);
