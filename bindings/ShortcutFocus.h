// What the shortcut table needs to know about the widgets: which widget has the focus and
// whether a modal widget holds the input. The GUI answers it; tests answer it themselves.
#pragma once

class ShortcutFocus {
public:
    virtual ~ShortcutFocus() = default;
    // The focused widget is the one of that name, or contains it.
    virtual bool IsInFocus(char const *scope) = 0;
    // A modal widget (a progress bar, the go-anywhere box) holds the input: global
    // bindings rest.
    virtual bool IsModal() = 0;
    // Whether a global binding that sends to this object works now: only while nothing
    // modal holds the input, unless the modal state lets that object through.
    virtual bool TakesGlobal(char const *object) { (void)object; return !IsModal(); }
    // The focused widget's name, which typed text goes to; nullptr when nothing has it.
    virtual char const *FocusedName() = 0;
};
